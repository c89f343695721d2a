#pragma once

#include <QList>
#include <QString>

namespace platform {

// A serial device of this machine, as the user may map a COM number to it.
struct SerialDevice
{
    QString path;        // what to open: a /dev/serial/by-id link, or the device itself
    QString node;        // the device the path stands for (the link's target)
    QString name;        // as the adapter names itself (maker, product, serial number); may be ""
    bool stable = false; // a by-id link, which keeps its name from plug to plug
};

// The folder the serial devices are looked for in: /dev, or the one KZ_DEVICE_FOLDER names (the
// demo's simulated adapters are plugged in and out there).
QString deviceFolder();

// The serial devices under a device folder (normally /dev): first the stable by-id links of
// USB adapters in its serial/by-id, then every device itself (ttyUSB, ttyACM and, under /dev,
// the others the serial port layer finds), each path once.
QList<SerialDevice> serialDevices(const QString &folder = deviceFolder());

// The adapters plugged in: one entry a device, by its by-id link where it has one.
QList<SerialDevice> serialAdapters(const QString &folder = deviceFolder());

// Whether udev is still at work on a device it has just made: it runs, and it has not yet
// written its record of the device, which it does once the device's links are made. False for
// what is no device node, as the demo's simulated adapters are.
bool udevBusyWith(const QString &node);

// "FTDI FT232R USB UART A10KZ3X (/dev/serial/by-id/…)", or the path alone for a device that
// gives no name.
QString describedDevice(const SerialDevice &device);

} // namespace platform
