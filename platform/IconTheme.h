#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// Icons come from the desktop's icon theme. Where the platform names no theme (offscreen, a
// bare X server), the system's icon folder and a theme installed with the program's
// dependencies stand in. Safe to call more than once.
void prepareIconTheme();

} // namespace platform
