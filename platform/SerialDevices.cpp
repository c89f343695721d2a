#include "SerialDevices.h"

#include "NativeName.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform {

namespace {

// The name udev gives a by-id link is made of the adapter's maker, product and serial number,
// with "_" for blanks: "usb-FTDI_FT232R_USB_UART_A10KZ3X-if00-port0".
QString nameFromLink(const QString &link)
{
    static const QRegularExpression frame(QStringLiteral("^[a-z]+-|-if\\d+(-port\\d+)?$"));
    QString name = link;
    name.remove(frame);
    return name.replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
}

QString nameOf(const QSerialPortInfo &port)
{
    QStringList parts;
    for (const QString &part : {port.manufacturer(), port.description(), port.serialNumber()})
        if (!part.isEmpty() && !parts.contains(part))
            parts << part;
    return parts.join(QLatin1Char(' '));
}

// What the serial port layer knows of each device, by its path.
QHash<QString, QString> knownNames()
{
    QHash<QString, QString> names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        names.insert(port.systemLocation(), nameOf(port));
    return names;
}

QString targetOf(const QFileInfo &entry)
{
    const QString target = entry.canonicalFilePath();
    return target.isEmpty() ? entry.absoluteFilePath() : target;
}

} // namespace

QString deviceFolder()
{
    return qEnvironmentVariable("KZ_DEVICE_FOLDER", QStringLiteral("/dev"));
}

QList<SerialDevice> serialDevices(const QString &folder)
{
    const QHash<QString, QString> names = knownNames();
    QList<SerialDevice> links;
    const QDir byId(folder + QStringLiteral("/serial/by-id"));
    const QFileInfoList entries =
        byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString node = targetOf(entry);
        const QString known = names.value(node);
        links.append({entry.absoluteFilePath(), node,
                      known.isEmpty() ? nameFromLink(entry.fileName()) : known, true});
    }

    QList<SerialDevice> nodes;
    const QDir devices(folder);
    const QStringList adapters = devices.entryList(
        {QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}, QDir::System | QDir::Files);
    for (const QString &name : adapters)
        nodes.append(
            {devices.absoluteFilePath(name), targetOf(QFileInfo(devices, name)), {}, false});
    if (devices == QDir(QStringLiteral("/dev")))
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            nodes.append({it.key(), it.key(), {}, false});
    for (SerialDevice &node : nodes) {
        const auto link = std::find_if(links.cbegin(), links.cend(),
                                       [&](const SerialDevice &l) { return l.node == node.node; });
        node.name = link != links.cend() ? link->name : names.value(node.node);
    }
    std::sort(nodes.begin(), nodes.end(),
              [](const SerialDevice &a, const SerialDevice &b) { return a.path < b.path; });
    nodes.erase(
        std::unique(nodes.begin(), nodes.end(),
                    [](const SerialDevice &a, const SerialDevice &b) { return a.path == b.path; }),
        nodes.end());
    return links + nodes;
}

QList<SerialDevice> serialAdapters(const QString &folder)
{
    QList<SerialDevice> adapters;
    const QList<SerialDevice> devices = serialDevices(folder);
    for (const SerialDevice &device : devices) {
        const bool seen = std::any_of(adapters.cbegin(), adapters.cend(),
                                      [&](const SerialDevice &a) { return a.node == device.node; });
        if (!seen)
            adapters << device;
    }
    return adapters;
}

bool udevBusyWith(const QString &node)
{
    struct stat status = {};
    if (::stat(NativeName::encode(node).constData(), &status) != 0 || !S_ISCHR(status.st_mode))
        return false;
    if (!QFileInfo::exists(QStringLiteral("/run/udev/control")))
        return false;
    const QString record = QStringLiteral("/run/udev/data/c%1:%2")
                               .arg(major(status.st_rdev))
                               .arg(minor(status.st_rdev));
    return !QFileInfo::exists(record);
}

QString describedDevice(const SerialDevice &device)
{
    return device.name.isEmpty()
               ? device.path
               : device.name + QStringLiteral(" (") + device.path + QLatin1Char(')');
}

} // namespace platform
