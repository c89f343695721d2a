#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

// The kinds of drive the folder tree tells apart, numbered as the file system reports them.
enum class DriveType { Unknown = 0, Removable = 1, Fixed = 2, Network = 3, CdRom = 4, RamDisk = 5 };

// One mounted volume: a root of the folder tree.
struct Volume
{
    QString rootPath; // the mount point, "/" for the system volume
    DriveType type = DriveType::Unknown;
    bool floppy = false; // a floppy disk drive: never read until the user asks
    bool ready = false;
    QString volumeName; // the file system's label, may be empty
    QString shareName;  // for a network volume: what was mounted, e.g. //server/share
};

// The real volumes in the order the system lists them: "/" always, then every volume on a
// /dev device or a network file system. Pseudo and memory file systems are left out.
QList<Volume> mountedVolumes();

// Whether a mount of this file system type from this device is a volume the user would call a
// drive.
bool isRealVolume(const QByteArray &fileSystemType, const QByteArray &device);

// The drive kind of a volume; removableFlag is what /sys/block says about its disk.
DriveType driveTypeOf(const QByteArray &fileSystemType, const QByteArray &device,
                      const QString &rootPath, bool removableFlag);

} // namespace platform
