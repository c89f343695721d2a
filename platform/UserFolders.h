#pragma once

#include <QString>

namespace platform {

// The current user's desktop and documents folders (the XDG user folders); "" when the
// desktop names none.
QString desktopFolder();
QString documentsFolder();

// Drops XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR where
// they hold a relative path, which the XDG base directory rules say to ignore: the settings,
// the trash and the lock then go to their default places, not into whatever folder the program
// was started from. Called before anything asks for those folders.
void ignoreRelativeXdgFolders();

} // namespace platform
