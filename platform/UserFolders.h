#pragma once

#include <QString>

namespace platform {

// The current user's desktop and documents folders (the XDG user folders); "" when the
// desktop names none.
QString desktopFolder();
QString documentsFolder();

} // namespace platform
