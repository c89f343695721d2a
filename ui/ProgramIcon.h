#pragma once

#include <QIcon>

// The program's own icon, the picture of the installed one, at 16, 32 and 48 pixels.
QIcon ProgramIcon();
