#pragma once

#include <QString>

namespace Transfer {

// Whether the device (a path such as /dev/ttyUSB0) can be opened as a serial port now. It is
// opened on a port of its own and closed at once, so the port table of the settings and the
// port the transfers use are never touched, not even for a moment. While a transfer runs the
// line is the transfer's: the test is refused with a box saying so.
bool deviceOpens(const QString &device);

} // namespace Transfer
