#pragma once

#include <QString>

namespace platform {

// The full path of the desktop's system information tool: the first of hardinfo and
// kinfocenter installed, or an empty string when neither is.
QString findSystemInfo();

} // namespace platform
