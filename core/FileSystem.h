#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QFile;

// All file and folder work of the program goes through FileSystem. Every failure throws AppError
// with the run time's number and message (53 file not found, 54 bad file mode, 57 device I/O
// error, 58 file already exists, 61 disk full, 62 input past end of file, 70 permission denied,
// 75 path/file access error, 76 path not found) and the path concerned; the caller decides
// whether to report or skip it.
// Text is 8-bit: streams carry bytes (QByteArray), never QString.
// Paths reach the system by their exact bytes (NativeName::encode), so a name that is not UTF-8
// is found, copied and written like any other; messages show it as ShownName does.

struct FileInfo
{
    QString Path; // absolute, in the file system's own spelling
    QString Name;
    qint64 Size = 0; // bytes
    QString Type;    // the type description shown in the file list ("plain text document")
    QDateTime DateLastModified; // local time
};

struct FolderEntry
{
    QString Path;
    QString Name; // "" for the root
};

struct FolderInfo
{
    QString Path;
    QString Name;
    QList<FolderEntry> SubFolders; // sorted by name, hidden ones included, links not followed
    QList<FileInfo> Files;         // the same order
};

// An open 8-bit text stream. Move-only; closed when destroyed.
class TextStream
{
public:
    TextStream(TextStream &&other) noexcept;
    TextStream &operator=(TextStream &&other) noexcept;
    ~TextStream();

    // Up to count bytes; throws 62 when the stream is already at its end.
    QByteArray Read(qint64 count);
    QByteArray ReadAll();
    bool AtEndOfStream() const;
    // The open file's size in bytes.
    qint64 Size() const;
    // Writes the bytes unchanged, straight to the file.
    void Write(const QByteArray &bytes);
    // Closes the stream. A file made by CreateTextFile replaces the old one only here: a
    // stream dropped without Close leaves the old file as it was.
    void Close();
    bool isOpen() const;
    QString path() const { return m_path; }

private:
    friend class FileSystem;
    // replacing: the device writes a temporary file beside path, which Close renames onto it.
    TextStream(std::unique_ptr<QFile> device, const QString &path,
               const QByteArray &replacing = {});
    void dropReplacement();

    std::unique_ptr<QFile> m_device;
    QString m_path;
    QByteArray m_replacement; // the temporary file's native path, until Close renames it
};

// Watches a long copy from the thread that copies: told of every piece copied, and asked each
// time whether to go on.
class CopyProgress
{
public:
    virtual ~CopyProgress() = default;
    // bytes more of the file source have been copied; false stops the copy.
    virtual bool copied(const QString &source, qint64 bytes) = 0;
};

// Thrown by a copy its CopyProgress stopped. Nothing half-copied is left: a file being copied
// keeps its old content (or is not there), a folder the copy made is taken away again.
struct CopyCancelled
{
};

// One FileSystem may be used by several threads at once: it holds no state. The copies are
// virtual so that a test can stand in for a device that copies slowly.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    bool FileExists(const QString &path) const;   // a folder is no file
    bool FolderExists(const QString &path) const; // a file is no folder
    FileInfo GetFile(const QString &path) const;
    FolderInfo GetFolder(const QString &path) const;
    // "/data/log.txt" gives "/data", "/data" gives "/", "/" and "log.txt" give "".
    QString GetParentFolderName(const QString &path) const;

    // Copies a file to the target path, replacing a file there only when the copy is complete
    // and on the disk. The holes of a sparse file stay holes.
    virtual void CopyFile(const QString &source, const QString &target, bool overwrite = true,
                          CopyProgress *progress = nullptr) const;
    // Gives an existing file the permissions a file newly made by the user gets (the umask's);
    // where the file system cannot, the file keeps its own.
    void GiveUsualPermissions(const QString &path) const;
    // Copies a folder with all its content, merging into an existing target folder and
    // replacing its files. A folder cannot be copied into itself. An entry that cannot be copied
    // does not stop the others; the error afterwards names it (and counts any further ones).
    // Everything copied is on the disk when it returns.
    virtual void CopyFolder(const QString &source, const QString &target, bool overwrite = true,
                            CopyProgress *progress = nullptr) const;
    // The bytes a copy of the file, or of the folder with everything in it, moves; links are not
    // followed and what cannot be read counts nothing.
    qint64 CopySize(const QString &path) const;
    // force false: a file without write permission is not deleted (70).
    void DeleteFile(const QString &path, bool force = false) const;
    // A fresh random file name without a folder.
    QString GetTempName() const;

    // A new or emptied file for writing 8-bit text (overwrite true replaces an existing file
    // when the stream is closed; false fails with 58 when the file exists).
    TextStream CreateTextFile(const QString &path, bool overwrite = true) const;
    // For files in a shared temporary folder: created new, never through a link, readable only
    // by the user (mode 0600). removeOld first removes what is there (the entry itself, not what
    // a link points to); otherwise an existing entry fails with 58.
    TextStream CreateExclusiveFile(const QString &path, bool removeOld) const;
    // An existing file opened for reading 8-bit text.
    TextStream OpenTextFile(const QString &path) const;
};
