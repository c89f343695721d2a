#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace browser {

// One file of a folder as the file system gives it.
struct FileFacts
{
    QString name; // the name's bytes as NativeName decodes them
    qint64 size = 0;
    qint64 modifiedMsecs = 0; // since the epoch, UTC
    bool executable = false;  // an execute bit is set
};

// Reads one folder for the file list, off the window's thread. The system's reader asks the file
// system; a test stands in one that is slow, changes the folder, or never answers, as a folder on
// a hung network mount does.
class FolderReader
{
public:
    virtual ~FolderReader() = default;
    // Opens the folder; false, with the system's error number, when it cannot be read.
    virtual bool open(const QString &folder, int &error) = 0;
    // The next file of the folder, or nothing at its end. Subfolders are skipped, and so are
    // sockets, pipes, devices and dangling links: they are no files to send or open.
    virtual std::optional<FileFacts> nextFile() = 0;
    // The subfolders met so far (all of them once nextFile() found the end), in no order.
    virtual QStringList subfolders() = 0;
    // Whether the folder itself was removed while it was read.
    virtual bool removed() = 0;
    // Up to limit bytes from the start of the folder's file name; empty when it cannot be read.
    // Asked from a second thread as well, while nextFile() runs on the first.
    virtual QByteArray head(const QString &name, qint64 limit) = 0;
};

using FolderReaderFactory = std::function<std::unique_ptr<FolderReader>()>;

// What the folder tree reads of folders, on threads of their own: one reader serves them all at
// once. The system's reader asks the file system; a test stands in one whose folder never
// answers, as one on a hung network mount does.
class SubfolderReader
{
public:
    virtual ~SubfolderReader() = default;
    // As subfolderNames() and hasSubfolder() below.
    virtual QStringList subfolderNames(const QString &folder) = 0;
    virtual std::optional<bool> hasSubfolder(const QString &folder, int maxEntries) = 0;
};

std::shared_ptr<SubfolderReader> systemSubfolderReader();

// readdir with the entry types it gives, one statx a file; names keep their exact bytes.
std::unique_ptr<FolderReader> systemFolderReader();

// One file's facts; nothing for a folder, a missing file, a dangling link or a special file.
std::optional<FileFacts> fileFacts(const QString &path);
// Up to limit bytes from the start of the file; empty when it cannot be read.
QByteArray fileHead(const QString &path, qint64 limit);

// The subfolders of folder (hidden ones and links to folders included), in name order. An
// unreadable folder has none.
QStringList subfolderNames(const QString &folder);
// Whether folder has a subfolder: reads only until the first one, and gives up with nothing
// after maxEntries entries that are no folder (0: reads on to the end).
std::optional<bool> hasSubfolder(const QString &folder, int maxEntries = 0);

} // namespace browser
