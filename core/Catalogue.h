#pragma once

#include "core/TextNames.h"

#include <QString>

// The numbered text catalogue: every text the user sees. The texts live in texts.txt, compiled
// into the program; replacing that file translates the program.

// The text of that number; throws AppError when the catalogue has no such number. The numbers
// have names in the namespace Text (TextNames.h, made from texts.txt): Text::T1101_Receiving.
QString LoadText(int number);

// Whether the catalogue holds that number.
bool HasText(int number);
