#include "Volumes.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

namespace platform {

namespace {

bool isNetworkFileSystem(const QByteArray &type)
{
    static const QList<QByteArray> network = {"nfs",        "nfs4",  "cifs", "smb3", "smbfs",
                                              "fuse.sshfs", "sshfs", "afs",  "9p"};
    return network.contains(type);
}

bool isOpticalFileSystem(const QByteArray &type)
{
    return type == "iso9660" || type == "udf";
}

// /dev/sdb1 -> the "removable" flag of disk sdb, read through /sys/class/block.
bool diskIsRemovable(const QByteArray &device)
{
    const QString name = QFileInfo(QFile::decodeName(device)).fileName();
    if (name.isEmpty())
        return false;
    QString node = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (node.isEmpty())
        return false;
    // A partition's flag lives with its disk, one folder up.
    if (QFileInfo::exists(node + QStringLiteral("/partition")))
        node = QFileInfo(node).path();
    QFile flag(node + QStringLiteral("/removable"));
    if (!flag.open(QIODevice::ReadOnly))
        return false;
    return flag.readAll().trimmed() == "1";
}

Volume volumeFrom(const QStorageInfo &storage)
{
    Volume volume;
    volume.rootPath = storage.rootPath();
    const QByteArray device = storage.device();
    volume.type =
        driveTypeOf(storage.fileSystemType(), device, volume.rootPath, diskIsRemovable(device));
    volume.floppy = device.startsWith("/dev/fd");
    volume.ready = storage.isReady();
    volume.volumeName = storage.name();
    if (volume.type == DriveType::Network)
        volume.shareName = QFile::decodeName(device);
    return volume;
}

} // namespace

bool isRealVolume(const QByteArray &fileSystemType, const QByteArray &device)
{
    if (isNetworkFileSystem(fileSystemType))
        return true;
    // Snap packages and live images are loop-mounted squashfs: not drives.
    if (fileSystemType == "squashfs")
        return false;
    return device.startsWith("/dev/");
}

DriveType driveTypeOf(const QByteArray &fileSystemType, const QByteArray &device,
                      const QString &rootPath, bool removableFlag)
{
    if (isNetworkFileSystem(fileSystemType))
        return DriveType::Network;
    if (isOpticalFileSystem(fileSystemType))
        return DriveType::CdRom;
    if (fileSystemType == "ramfs" || device.startsWith("/dev/ram") ||
        device.startsWith("/dev/zram"))
        return DriveType::RamDisk;
    if (removableFlag || device.startsWith("/dev/fd") || rootPath.startsWith("/media/") ||
        rootPath.startsWith("/run/media/"))
        return DriveType::Removable;
    // The system volume is a fixed disk even inside a container, where it is an overlay.
    if (device.startsWith("/dev/") || rootPath == QStringLiteral("/"))
        return DriveType::Fixed;
    return DriveType::Unknown;
}

QList<Volume> mountedVolumes()
{
    QList<Volume> volumes;
    QSet<QString> roots;
    const QStorageInfo system = QStorageInfo::root();
    volumes << volumeFrom(system);
    roots << system.rootPath();
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        if (roots.contains(storage.rootPath()) ||
            !isRealVolume(storage.fileSystemType(), storage.device()))
            continue;
        // Containers bind-mount single files from a disk; only folders can be roots.
        if (!QFileInfo(storage.rootPath()).isDir())
            continue;
        roots << storage.rootPath();
        volumes << volumeFrom(storage);
    }
    return volumes;
}

} // namespace platform
