#pragma once

#include <QStringList>

namespace platform {

// The serial devices this machine offers, for the user to map a COM number to: every port the
// serial port layer finds, then the stable /dev/serial/by-id links of USB adapters. Sorted, each
// path once.
QStringList serialDevices();

} // namespace platform
