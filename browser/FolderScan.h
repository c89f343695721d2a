#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class IconStore;
class QFileInfo;

namespace platform {
class FileTypes;
}

// One file of the listed folder, as the list shows it.
struct FileEntry
{
    QString path; // full path, case kept; the item's key is PathKey(path)
    QString name;
    qint64 size = 0;
    qint64 modifiedMsecs = 0; // since the epoch, UTC
    QString typeName;
    int iconIndex = 0; // into the IconStore
};

// Reading folders for the tree and the list. Nothing here touches a widget.
namespace browser {

// Name order of the tree and the list: alphabetical ignoring case, then by case.
bool nameLess(const QString &a, const QString &b);

// The subfolders of folder (hidden ones and links to folders included), in name order. An
// unreadable folder has none.
QStringList subfolderNames(const QString &folder);

// What the list shows for a file; nothing for a folder, a missing file or a dangling link.
std::optional<FileEntry> fileEntry(const QFileInfo &file, platform::FileTypes &types,
                                   IconStore &icons);

// Every file of folder (not its subfolders; hidden files and links to files included), in the
// order the file system gives them. Sockets, pipes, devices and dangling links are left out:
// they are no files to send or open. Throws AppError when the folder cannot be read.
std::vector<FileEntry> listFiles(const QString &folder, platform::FileTypes &types,
                                 IconStore &icons);

} // namespace browser
