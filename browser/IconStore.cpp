#include "IconStore.h"

#include "platform/FileTypes.h"
#include "platform/IconTheme.h"

#include <QApplication>
#include <QStyle>

IconStore::IconStore()
{
    platform::prepareIconTheme();
    QStyle *style = QApplication::style();
    const struct
    {
        const char *key = nullptr;
        QStringList themeNames;
        QStyle::StandardPixmap fallback{};
    } images[] = {
        {"closedfolder", {QStringLiteral("folder")}, QStyle::SP_DirClosedIcon},
        {"openfolder", {QStringLiteral("folder-open")}, QStyle::SP_DirOpenIcon},
        {"harddrive", {QStringLiteral("drive-harddisk")}, QStyle::SP_DriveHDIcon},
        {"cdrom",
         {QStringLiteral("media-optical"), QStringLiteral("drive-optical")},
         QStyle::SP_DriveCDIcon},
        {"netdrive",
         {QStringLiteral("folder-remote"), QStringLiteral("network-server")},
         QStyle::SP_DriveNetIcon},
        {"floppydrive", {QStringLiteral("media-floppy")}, QStyle::SP_DriveFDIcon},
        {"removabledrive", {QStringLiteral("drive-removable-media")}, QStyle::SP_DriveFDIcon},
        {"unknowndrive", {QStringLiteral("drive-harddisk")}, QStyle::SP_DriveHDIcon},
        {"genericfile",
         {QStringLiteral("text-x-generic"), QStringLiteral("unknown")},
         QStyle::SP_FileIcon},
    };
    for (const auto &image : images) {
        const QIcon themed = platform::firstThemeIcon(image.themeNames);
        add(QLatin1String(image.key),
            themed.isNull() ? style->standardIcon(image.fallback) : themed);
    }
}

int IconStore::indexOf(const QString &key) const
{
    return m_indexes.value(key, -1);
}

int IconStore::add(const QString &key, const QIcon &icon)
{
    const int existing = indexOf(key);
    if (existing >= 0)
        return existing;
    m_icons.push_back(icon);
    const int index = count() - 1;
    m_indexes.insert(key, index);
    return index;
}

QIcon IconStore::icon(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return m_icons[static_cast<size_t>(index)];
}

QIcon IconStore::icon(const QString &key) const
{
    return icon(indexOf(key));
}
