#include "FolderScan.h"
#include "FolderReader.h"
#include "IconStore.h"

#include "app/Paths.h"

namespace browser {

bool nameLess(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

platform::FileType withLauncherIcon(platform::FileType type, const QByteArray &text)
{
    if (type.launcher)
        type.iconName = platform::FileTypes::launcherIconName(text);
    return type;
}

platform::FileType typeOfFile(const QString &path, bool executable, platform::FileTypes &types)
{
    std::optional<platform::FileType> type = types.typeByName(FileNamePart(path), executable);
    if (!type)
        type = types.typeByContent(fileHead(path, platform::FileTypes::kContentBytes), executable);
    if (type->launcher)
        return withLauncherIcon(*type, fileHead(path, platform::FileTypes::kLauncherBytes));
    return *type;
}

int iconIndexFor(const QString &name, const platform::FileType &type, platform::FileTypes &types,
                 IconStore &icons)
{
    if (type.typeName.isEmpty())
        return icons.indexOf(IconStore::genericFileKey());
    // Programs and launchers each carry their own picture.
    const QString key = type.ownIcon ? type.typeName + name : type.typeName;
    const int index = icons.indexOf(key);
    return index >= 0 ? index : icons.add(key, types.iconOf(type));
}

std::optional<FileEntry> fileEntry(const QString &path, platform::FileTypes &types,
                                   IconStore &icons)
{
    const std::optional<FileFacts> facts = fileFacts(path);
    if (!facts)
        return std::nullopt;
    const platform::FileType type = typeOfFile(path, facts->executable, types);
    FileEntry entry;
    entry.path = path;
    entry.name = facts->name;
    entry.size = facts->size;
    entry.modifiedMsecs = facts->modifiedMsecs;
    entry.typeName = type.typeName;
    entry.iconIndex = iconIndexFor(entry.name, type, types, icons);
    return entry;
}

} // namespace browser
