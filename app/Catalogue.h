#pragma once

#include <QString>

// The numbered text catalogue: every text the user sees. The texts live in texts.txt, compiled
// into the program; replacing that file translates the program.

// The text of that number; throws AppError when the catalogue has no such number.
QString LoadText(int number);

// Whether the catalogue holds that number.
bool HasText(int number);
