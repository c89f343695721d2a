#include "DriveNodes.h"

#include "core/Paths.h"

namespace browser {

namespace {

struct DriveKind
{
    const char *image;
    const char *notReadyLabel;
};

DriveKind kindOf(const platform::Volume &volume)
{
    using platform::DriveType;
    if (volume.floppy)
        return {"floppydrive", "Floppy Drive"};
    switch (volume.type) {
    case DriveType::CdRom:
        return {"cdrom", "CD-ROM Drive"};
    case DriveType::Fixed:
        return {"harddrive", "Hard Drive"};
    case DriveType::Network:
        return {"netdrive", "Network Drive"};
    case DriveType::Removable:
        return {"removabledrive", "Removable Drive"};
    default:
        return {"unknowndrive", "Unknown"};
    }
}

QString labelOf(const platform::Volume &volume, const DriveKind &kind)
{
    QString kindName = QLatin1String(kind.notReadyLabel);
    // A floppy's readiness is never asked: that would spin the drive.
    if (volume.floppy || !volume.ready)
        return kindName;
    const QString name =
        volume.type == platform::DriveType::Network ? volume.shareName : volume.volumeName;
    // Most Linux volumes carry no label; the kind says more than a bare mount point.
    return name.isEmpty() ? kindName : name;
}

} // namespace

DriveNode driveNodeFor(const platform::Volume &volume)
{
    const DriveKind kind = kindOf(volume);
    DriveNode node;
    node.key = PathKey(volume.rootPath);
    if (!node.key.endsWith(QLatin1Char('/')))
        node.key += QLatin1Char('/');
    node.text = labelOf(volume, kind) + QStringLiteral(" (") + volume.rootPath + QLatin1Char(')');
    node.image = QLatin1String(kind.image);
    node.readFolders = !volume.floppy && volume.ready;
    return node;
}

} // namespace browser
