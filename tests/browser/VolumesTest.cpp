#include "platform/Volumes.h"
#include "browser/DriveNodes.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using platform::DriveType;

TEST(Volumes, OnlyDiskAndNetworkMountsAreDrives)
{
    const struct
    {
        QByteArray type, device;
        bool real;
    } cases[] = {
        {"ext4", "/dev/sda1", true},       {"vfat", "/dev/sdb1", true},
        {"nfs4", "server:/export", true},  {"cifs", "//server/share", true},
        {"fuse.sshfs", "me@host:", true},  {"tmpfs", "tmpfs", false},
        {"proc", "proc", false},           {"overlay", "overlay", false},
        {"squashfs", "/dev/loop3", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::isRealVolume(c.type, c.device), c.real) << c.type.constData();
}

TEST(Volumes, DriveKindFollowsFileSystemDeviceAndMountPoint)
{
    const struct
    {
        QByteArray type, device;
        QString root;
        bool removableFlag;
        DriveType kind;
    } cases[] = {
        {"ext4", "/dev/sda1", "/", false, DriveType::Fixed},
        {"overlay", "overlay", "/", false, DriveType::Fixed},
        {"ext4", "/dev/sda2", "/home", false, DriveType::Fixed},
        {"vfat", "/dev/sdb1", "/mnt/stick", true, DriveType::Removable},
        {"exfat", "/dev/sdc1", "/media/me/CARD", false, DriveType::Removable},
        {"ntfs3", "/dev/sdd1", "/run/media/me/DISK", false, DriveType::Removable},
        {"iso9660", "/dev/sr0", "/media/me/CD", true, DriveType::CdRom},
        {"udf", "/dev/sr0", "/mnt/dvd", false, DriveType::CdRom},
        {"cifs", "//server/share", "/mnt/share", false, DriveType::Network},
        {"fuse.weird", "somewhere", "/mnt/x", false, DriveType::Unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::driveTypeOf(c.type, c.device, c.root, c.removableFlag), c.kind)
            << c.type.constData() << " " << c.root.toStdString();
}

TEST(Volumes, SystemVolumeComesFirstAndEveryRootIsAFolder)
{
    const QList<platform::Volume> volumes = platform::mountedVolumes();
    ASSERT_FALSE(volumes.isEmpty());
    EXPECT_EQ(volumes.first().rootPath, QStringLiteral("/"));
    for (const platform::Volume &volume : volumes)
        EXPECT_TRUE(QFileInfo(volume.rootPath).isDir()) << volume.rootPath.toStdString();
}

TEST(DriveNodes, TextImageAndKeyFollowTheDriveKindTable)
{
    auto volume = [](const QString &root, DriveType type, bool ready, const QString &name,
                     bool floppy = false) {
        platform::Volume v;
        v.rootPath = root;
        v.type = type;
        v.ready = ready;
        v.volumeName = name;
        v.shareName = type == DriveType::Network ? QStringLiteral("//srv/data") : QString();
        v.floppy = floppy;
        return v;
    };
    const struct
    {
        platform::Volume volume;
        QString key, text, image;
        bool read;
    } cases[] = {
        {volume("/", DriveType::Fixed, true, "System"), "/", "System (/)", "harddrive", true},
        {volume("/", DriveType::Fixed, true, ""), "/", "Hard Drive (/)", "harddrive", true},
        {volume("/mnt/cd", DriveType::CdRom, false, ""), "/mnt/cd/", "CD-ROM Drive (/mnt/cd)",
         "cdrom", false},
        {volume("/mnt/cd", DriveType::CdRom, true, "DATA_CD"), "/mnt/cd/", "DATA_CD (/mnt/cd)",
         "cdrom", true},
        {volume("/mnt/share", DriveType::Network, true, "ignored"), "/mnt/share/",
         "//srv/data (/mnt/share)", "netdrive", true},
        {volume("/mnt/share", DriveType::Network, false, ""), "/mnt/share/",
         "Network Drive (/mnt/share)", "netdrive", false},
        {volume("/media/USB", DriveType::Removable, true, "STICK"), "/media/USB/",
         "STICK (/media/USB)", "removabledrive", true},
        {volume("/media/USB", DriveType::Removable, false, ""), "/media/USB/",
         "Removable Drive (/media/USB)", "removabledrive", false},
        {volume("/mnt/fd", DriveType::Removable, true, "DISK", true), "/mnt/fd/",
         "Floppy Drive (/mnt/fd)", "floppydrive", false},
        {volume("/mnt/x", DriveType::Unknown, false, ""), "/mnt/x/", "Unknown (/mnt/x)",
         "unknowndrive", false},
        {volume("/mnt/r", DriveType::RamDisk, true, "RAM"), "/mnt/r/", "RAM (/mnt/r)",
         "unknowndrive", true},
    };
    for (const auto &c : cases) {
        const browser::DriveNode node = browser::driveNodeFor(c.volume);
        EXPECT_EQ(node.key, c.key);
        EXPECT_EQ(node.text, c.text);
        EXPECT_EQ(node.image, c.image) << c.text.toStdString();
        EXPECT_EQ(node.readFolders, c.read) << c.text.toStdString();
    }
}
