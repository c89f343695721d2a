#include "SerialDevices.h"

#include <QDir>
#include <QSerialPortInfo>

namespace platform {

QStringList serialDevices()
{
    QStringList devices;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        devices << port.systemLocation();
    // A USB adapter's ttyUSB number changes with the plug order; its by-id link does not.
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    const QStringList links = byId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &link : links)
        devices << byId.absoluteFilePath(link);
    devices.sort();
    devices.removeDuplicates();
    return devices;
}

} // namespace platform
