#pragma once

#include <QFileDevice>

namespace platform {

// The permissions a file the user creates gets from the user's file-creation mask: what a saved
// file should carry, whatever the file it was copied from had.
QFileDevice::Permissions NewFilePermissions();

} // namespace platform
