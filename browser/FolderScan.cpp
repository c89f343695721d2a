#include "FolderScan.h"
#include "FolderReader.h"
#include "IconStore.h"

#include "core/Paths.h"

#include <algorithm>

QString FileEntry::path() const
{
    return ChildPath(folder, name);
}

void FileEntry::setPath(const QString &path)
{
    name = FileNamePart(path);
    folder = path.chopped(name.size());
}

namespace browser {

int nameOrder(const QString &a, const QString &b)
{
    // The list compares names a hundred thousand times when it fills: plain ASCII, by far the
    // most common, is folded here, and only what follows the first other character is left to
    // Qt's comparison, which gives the same order.
    const qsizetype length = std::min(a.size(), b.size());
    qsizetype at = 0;
    for (; at < length; ++at) {
        const char16_t x = a.at(at).unicode();
        const char16_t y = b.at(at).unicode();
        if (x >= 0x80 || y >= 0x80)
            break;
        const char16_t foldedX = x >= 'A' && x <= 'Z' ? x + ('a' - 'A') : x;
        const char16_t foldedY = y >= 'A' && y <= 'Z' ? y + ('a' - 'A') : y;
        if (foldedX != foldedY)
            return foldedX < foldedY ? -1 : 1;
    }
    const int folded =
        at == length ? (a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0))
                     : QStringView(a).mid(at).compare(QStringView(b).mid(at), Qt::CaseInsensitive);
    return folded != 0 ? folded : QString::compare(a, b, Qt::CaseSensitive);
}

bool nameLess(const QString &a, const QString &b)
{
    return nameOrder(a, b) < 0;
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
    entry.setPath(path);
    entry.size = facts->size;
    entry.modifiedMsecs = facts->modifiedMsecs;
    entry.typeName = type.typeName;
    entry.iconIndex = iconIndexFor(entry.name, type, types, icons);
    return entry;
}

} // namespace browser
