#include "FolderScan.h"
#include "IconStore.h"

#include "app/AppError.h"
#include "platform/FileTypes.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace browser {

namespace {

// The run time's number for "Permission denied".
constexpr qint32 kPermissionDenied = 70;

QString iconKeyOf(const QFileInfo &file, const platform::FileType &type)
{
    if (type.typeName.isEmpty())
        return IconStore::genericFileKey();
    // Programs and launchers each carry their own picture.
    return type.ownIcon ? type.typeName + file.fileName() : type.typeName;
}

} // namespace

bool nameLess(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

QStringList subfolderNames(const QString &folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(names.begin(), names.end(), nameLess);
    return names;
}

std::optional<FileEntry> fileEntry(const QFileInfo &file, platform::FileTypes &types,
                                   IconStore &icons)
{
    if (!file.isFile())
        return std::nullopt;
    const platform::FileType type = types.typeOf(file);
    const QString iconKey = iconKeyOf(file, type);
    int iconIndex = icons.indexOf(iconKey);
    if (iconIndex < 0)
        iconIndex = icons.add(iconKey, types.iconOf(file, type));
    FileEntry entry;
    entry.path = file.filePath();
    entry.name = file.fileName();
    entry.size = file.size();
    entry.modifiedMsecs = file.lastModified().toMSecsSinceEpoch();
    entry.typeName = type.typeName;
    entry.iconIndex = iconIndex;
    return entry;
}

std::vector<FileEntry> listFiles(const QString &folder, platform::FileTypes &types,
                                 IconStore &icons)
{
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isReadable() || !folderInfo.isExecutable())
        throw AppError(kPermissionDenied, QStringLiteral("KorvexZelmora"), qt_error_string(EACCES));
    std::vector<FileEntry> entries;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (std::optional<FileEntry> entry = fileEntry(it.fileInfo(), types, icons))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

} // namespace browser
