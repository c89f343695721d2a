#pragma once

#include "platform/FileTypes.h"

#include <QString>
#include <optional>

class IconStore;

// One file of the listed folder, as the list shows it.
struct FileEntry
{
    // The folder's path, one string that every file of a listing shares: a million files would
    // otherwise hold a million copies of it.
    QString folder;
    QString name;
    qint64 size = 0;
    qint64 modifiedMsecs = 0; // since the epoch, UTC
    QString typeName;
    int iconIndex = 0; // into the IconStore

    // The full path, case kept; the item's key is PathKey(path()).
    QString path() const;
    // Makes the entry the file at path.
    void setPath(const QString &path);
};

// What the tree and the list make of files. Nothing here touches a widget.
namespace browser {

// Name order of the tree and the list: alphabetical ignoring case, then by case. nameOrder
// answers below, equal or above zero, as QString::compare does.
int nameOrder(const QString &a, const QString &b);
bool nameLess(const QString &a, const QString &b);

// The type of the file at path, reading its first bytes only when its name decides nothing.
platform::FileType typeOfFile(const QString &path, bool executable, platform::FileTypes &types);
// A launcher names its own icon in its text; other types are left as they are.
platform::FileType withLauncherIcon(platform::FileType type, const QByteArray &text);

// The picture of a file of that type, stored under its icon key the first time the key is seen.
// On the window's thread only.
int iconIndexFor(const QString &name, const platform::FileType &type, platform::FileTypes &types,
                 IconStore &icons);

// What the list shows for an existing file; nothing for a folder, a missing file, a dangling link
// or a special file. On the window's thread: for the one file a paste or a drop adds.
std::optional<FileEntry> fileEntry(const QString &path, platform::FileTypes &types,
                                   IconStore &icons);

} // namespace browser
