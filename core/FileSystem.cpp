#include "FileSystem.h"
#include "AppError.h"
#include "Paths.h"

#include "platform/NativeName.h"

#include <QFile>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The run time's file errors.
enum FileError : qint32 {
    kFileNotFound = 53,
    kBadFileMode = 54,
    kDeviceIoError = 57,
    kFileAlreadyExists = 58,
    kDiskFull = 61,
    kInputPastEnd = 62,
    kPermissionDenied = 70,
    kPathFileAccessError = 75,
    kPathNotFound = 76,
};

QString errorText(qint32 number)
{
    switch (number) {
    case kFileNotFound:
        return QStringLiteral("File not found");
    case kBadFileMode:
        return QStringLiteral("Bad file mode");
    case kDeviceIoError:
        return QStringLiteral("Device I/O error");
    case kFileAlreadyExists:
        return QStringLiteral("File already exists");
    case kDiskFull:
        return QStringLiteral("Disk full");
    case kInputPastEnd:
        return QStringLiteral("Input past end of file");
    case kPermissionDenied:
        return QStringLiteral("Permission denied");
    case kPathNotFound:
        return QStringLiteral("Path not found");
    default:
        return QStringLiteral("Path/File access error");
    }
}

AppError errorFor(qint32 number, const QString &path)
{
    return AppError(number, QStringLiteral("KorvexZelmora"),
                    errorText(number) + QStringLiteral(": ") + ShownName(path));
}

[[noreturn]] void fail(qint32 number, const QString &path)
{
    throw errorFor(number, path);
}

QByteArray native(const QString &path)
{
    return NativeName::encode(path);
}

// stat() of path, links followed; false when there is nothing (or an empty path).
bool statOf(const QString &path, struct stat &info)
{
    return !path.isEmpty() && ::stat(native(path).constData(), &info) == 0;
}

bool isFolder(const QString &path)
{
    struct stat info = {};
    return statOf(path, info) && S_ISDIR(info.st_mode);
}

// The folder an absolute or relative path lies in ("/" for a top-level entry).
QString folderOf(const QString &path)
{
    const QString absolute = AbsolutePath(path);
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

// Turns the system's error number of a failed call on path into the run time's error.
[[noreturn]] void failSystem(int systemError, const QString &path)
{
    switch (systemError) {
    case ENOENT:
        fail(isFolder(folderOf(path)) ? kFileNotFound : kPathNotFound, path);
    case ENOTDIR:
        fail(kPathNotFound, path);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        fail(kPermissionDenied, path);
    case EEXIST:
        fail(kFileAlreadyExists, path);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        fail(kDiskFull, path);
    case EIO:
        fail(kDeviceIoError, path);
    default:
        fail(kPathFileAccessError, path);
    }
}

// errno right after a failed call, or a general I/O error when the call left none.
int lastSystemError()
{
    return errno != 0 ? errno : EIO;
}

// The names in a folder, "." and ".." left out, in the order the file system gives them.
QList<QByteArray> entryNames(const QString &folder)
{
    DIR *dir = ::opendir(native(folder).constData());
    if (!dir)
        failSystem(lastSystemError(), folder);
    QList<QByteArray> names;
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0)
        failSystem(error, folder);
    return names;
}

QDateTime modifiedTime(const struct stat &info)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 +
                                          info.st_mtim.tv_nsec / 1000000);
}

// The type from the name, and from the first bytes where the name says nothing; read through
// the exact bytes of the path, which the MIME database's own file access would lose.
QString typeNameOf(const QString &path, const QMimeDatabase &types)
{
    QFile file;
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return types.mimeTypeForFileNameAndData(FileNamePart(path), &file).comment();
    if (fd >= 0)
        ::close(fd);
    return types.mimeTypeForFile(FileNamePart(path), QMimeDatabase::MatchExtension).comment();
}

FileInfo fileInfoOf(const QString &path, const struct stat &info, const QMimeDatabase &types)
{
    const QString absolute = AbsolutePath(path);
    return {absolute, FileNamePart(absolute), qint64(info.st_size), typeNameOf(absolute, types),
            modifiedTime(info)};
}

// The path with its links resolved; "" when it does not exist.
QString canonicalPath(const QString &path)
{
    char *resolved = ::realpath(native(path).constData(), nullptr);
    if (!resolved)
        return {};
    QString canonical = NativeName::decode(resolved);
    ::free(resolved);
    return canonical;
}

// The folder's canonical path, or for a folder still to be made its parent's plus its name.
QString resolvedFolder(const QString &path)
{
    const QString absolute = AbsolutePath(path);
    QString existing = canonicalPath(absolute);
    if (!existing.isEmpty())
        return existing;
    const QString parent = canonicalPath(ParentPath(absolute));
    return parent.isEmpty() ? absolute : ChildPath(parent, FileNamePart(absolute));
}

// The mask the user's new files get. Read without changing it: umask() can only be read by
// setting it, which would give a file another thread makes meanwhile the wrong permissions.
mode_t userMask()
{
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                bool ok = false;
                const mode_t value =
                    line.startsWith("Umask:") ? line.mid(6).trimmed().toUInt(&ok, 8) : 0;
                if (ok)
                    return value;
            }
        }
        const mode_t old = ::umask(022);
        ::umask(old);
        return old;
    }();
    return mask;
}

// A file being written under a temporary name beside the file it will replace, so the old
// file stays whole until the new one is complete. The temporary name is short: beside a name
// of 250 bytes, a longer one would pass the file system's limit of 255.
class Replacement
{
public:
    enum class Target {
        MayBeThere, // a file, or a link to one, may be at the target
        Absent,     // nothing was there a moment ago
        // nothing can be there: its folder was just made by the copy that writes it. The file
        // is then written under its own name, which saves a rename and a directory entry a
        // file; it goes again unless it is committed.
        InNewFolder,
    };

    Replacement(const QString &target, Target there) : m_target(target)
    {
        const QByteArray named = native(target);
        m_final = named;
        errno = 0;
        if (there == Target::InNewFolder) {
            m_temp = m_final;
            m_fd = ::open(m_final.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
            if (m_fd < 0)
                failSystem(lastSystemError(), target);
            return;
        }
        // Writing through a link replaces the file it points to, not the link.
        struct stat link = {};
        if (there == Target::MayBeThere && ::lstat(named.constData(), &link) == 0 &&
            S_ISLNK(link.st_mode)) {
            const QString through = canonicalPath(target);
            if (!through.isEmpty())
                m_final = native(through);
        }
        const qsizetype slash = m_final.lastIndexOf('/');
        m_temp = (slash < 0 ? QByteArray(".") : m_final.left(slash)) + "/.kz-XXXXXX";
        m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
        if (m_fd < 0)
            failSystem(lastSystemError(), target);
    }

    // Gives the file the permissions of the file it replaces, or those of a new file.
    void takeTargetsMode()
    {
        struct stat old = {};
        const mode_t mode =
            ::stat(m_final.constData(), &old) == 0 ? old.st_mode & 07777 : 0666 & ~userMask();
        (void)::fchmod(m_fd, mode); // a FAT stick keeps its own
    }
    ~Replacement()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_temp.isEmpty())
            ::unlink(m_temp.constData());
    }
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;

    int fd() const { return m_fd; }
    // Hands the open file over; the caller closes it and calls commit or abandon.
    int releaseFd() { return std::exchange(m_fd, -1); }
    QByteArray releaseTemp() { return std::exchange(m_temp, QByteArray()); }
    const QByteArray &finalPath() const { return m_final; }

    // Closes the file and puts it in place of the target; durable: on the disk in full first.
    void commit(bool durable = true)
    {
        errno = 0;
        if (durable && ::fsync(m_fd) != 0 && errno != EINVAL)
            failSystem(lastSystemError(), m_target);
        if (::close(std::exchange(m_fd, -1)) != 0)
            failSystem(lastSystemError(), m_target);
        if (m_temp != m_final && ::rename(m_temp.constData(), m_final.constData()) != 0)
            failSystem(lastSystemError(), m_target);
        m_temp.clear();
    }

private:
    QString m_target;
    QByteArray m_final;
    QByteArray m_temp;
    int m_fd = -1;
};

// Writes all of bytes to fd, going on after a signal.
bool writeAll(int fd, const char *bytes, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

// The pieces a copy moves at a time: small enough that a cancel or a progress report never waits
// long, large enough that the calls cost nothing beside the bytes.
constexpr qint64 kCopyPiece = 8 * 1024 * 1024;
constexpr qint64 kBufferPiece = 256 * 1024;

// Copies the bytes from offset to end of in to the same place in out through a buffer; false
// with errno set when a read or a write fails. A file that shrank meanwhile ends early.
bool copyThroughBuffer(int in, int out, qint64 offset, qint64 end, const QString &source,
                       CopyProgress *progress, bool &readFailed)
{
    thread_local QByteArray buffer(kBufferPiece, Qt::Uninitialized);
    while (offset < end) {
        errno = 0;
        const ssize_t got =
            ::pread(in, buffer.data(), size_t(std::min(kBufferPiece, end - offset)), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            readFailed = true;
            return false;
        }
        if (got == 0)
            return true;
        errno = 0;
        if (::lseek(out, offset, SEEK_SET) < 0 || !writeAll(out, buffer.constData(), got))
            return false;
        offset += got;
        if (progress && !progress->copied(source, got))
            throw CopyCancelled();
    }
    return true;
}

// Copies the bytes from offset to end of in to the same place in out, in the kernel where the
// file systems allow it (nothing passes through this process), else through a buffer.
bool copyRange(int in, int out, qint64 offset, qint64 end, const QString &source,
               CopyProgress *progress, bool &readFailed)
{
    while (offset < end) {
        loff_t from = offset;
        loff_t to = offset;
        errno = 0;
        const ssize_t moved =
            ::copy_file_range(in, &from, out, &to, size_t(std::min(kCopyPiece, end - offset)), 0);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP ||
                          errno == EINVAL || errno == EBADF))
            break; // not between these file systems: the buffer does it
        if (moved < 0)
            return false;
        if (moved == 0)
            break; // a file system that says nothing here (or a file that shrank): read it
        offset += moved;
        if (progress && !progress->copied(source, moved))
            throw CopyCancelled();
    }
    return copyThroughBuffer(in, out, offset, end, source, progress, readFailed);
}

// Copies the content of in (size bytes, blocks 512-byte blocks on the disk) to the empty file
// out. Holes stay holes: only the stretches that hold data are copied, and out takes the full
// size at the end. Progress counts a hole as copied, so the bytes told add up to the size.
void copyContent(int in, int out, qint64 size, qint64 blocks, const QString &source,
                 const QString &target, CopyProgress *progress)
{
    bool readFailed = false;
    if (blocks * 512 >= size) { // no room for a hole: the usual small file
        if (!copyRange(in, out, 0, size, source, progress, readFailed))
            failSystem(lastSystemError(), readFailed ? source : target);
        return;
    }
    qint64 offset = 0;
    while (offset < size) {
        qint64 data = ::lseek(in, offset, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            data = size; // nothing but a hole to the end
        else if (data < 0)
            data = offset; // a file system that cannot tell: all of it is data
        qint64 hole = data < size ? ::lseek(in, data, SEEK_HOLE) : size;
        if (hole < 0 || hole > size)
            hole = size;
        if (data > offset && progress && !progress->copied(source, data - offset))
            throw CopyCancelled();
        if (!copyRange(in, out, data, hole, source, progress, readFailed))
            failSystem(lastSystemError(), readFailed ? source : target);
        offset = hole;
    }
    errno = 0;
    if (::ftruncate(out, size) != 0)
        failSystem(lastSystemError(), target);
}

// What a folder copy knows already of an entry it copies, so that the file's copy need not look
// again: the source's lstat, and whether the target's folder was just made (nothing is there).
struct KnownEntry
{
    struct stat source = {};
    bool targetIsNew = false;
};

// Copies the regular file source to target, replacing a file there only when the copy is
// complete. durable: the copy is on the disk before it takes the target's place; a caller that
// syncs a whole folder at its end copies new files without it.
void copyRegularFile(const QString &source, const QString &target, bool overwrite,
                     CopyProgress *progress, bool durable, const KnownEntry *known = nullptr)
{
    struct stat from = {};
    if (known) {
        from = known->source;
    } else {
        if (!statOf(source, from) || S_ISDIR(from.st_mode))
            fail(kFileNotFound, source);
        if (!S_ISREG(from.st_mode)) // a pipe or a device would never end
            fail(kPathFileAccessError, source);
    }
    struct stat to = {};
    const bool taken = !(known && known->targetIsNew) && statOf(target, to);
    if (taken && S_ISDIR(to.st_mode))
        fail(kFileAlreadyExists, target);
    if (taken && !overwrite)
        fail(kFileAlreadyExists, target);
    if (taken && from.st_dev == to.st_dev && from.st_ino == to.st_ino)
        return; // a file copied onto itself is already its own copy

    errno = 0;
    const int in = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        failSystem(lastSystemError(), source);
    const auto closeIn = qScopeGuard([in] { ::close(in); });
    if (!known && ::fstat(in, &from) != 0)
        failSystem(lastSystemError(), source);
    Replacement out(target, known && known->targetIsNew ? Replacement::Target::InNewFolder
                            : taken                     ? Replacement::Target::MayBeThere
                                                        : Replacement::Target::Absent);
    copyContent(in, out.fd(), qint64(from.st_size), qint64(from.st_blocks), source, target,
                progress);
    (void)::fchmod(out.fd(), from.st_mode & 07777); // a FAT stick keeps its own
    const timespec times[2] = {{0, UTIME_OMIT}, from.st_mtim};
    (void)::futimens(out.fd(), times);
    // Old content that the copy replaces is gone once it is renamed over: the copy must be
    // on the disk by then, whoever syncs later.
    out.commit(durable || taken);
}

// Puts everything written to the file system that holds folder on the disk.
void syncFileSystemOf(const QString &folder)
{
    errno = 0;
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        failSystem(lastSystemError(), folder);
    const auto closeFolder = qScopeGuard([fd] { ::close(fd); });
    if (::syncfs(fd) != 0)
        failSystem(lastSystemError(), folder);
}

void copyLink(const QString &link, const QString &target, bool overwrite)
{
    struct stat there = {};
    const bool taken = ::lstat(native(target).constData(), &there) == 0;
    if (taken && !overwrite)
        fail(kFileAlreadyExists, target);
    if (taken && ::unlink(native(target).constData()) != 0)
        failSystem(lastSystemError(), target);
    // The link's own text, so a relative link points into the copy as it did in the original.
    QByteArray pointsTo(4096, '\0');
    const ssize_t length = ::readlink(native(link).constData(), pointsTo.data(), pointsTo.size());
    if (length < 0)
        failSystem(lastSystemError(), link);
    pointsTo.truncate(length);
    if (::symlink(pointsTo.constData(), native(target).constData()) != 0)
        failSystem(lastSystemError(), target);
}

// The entries of a folder copy that could not be copied: the first one's error and a count.
struct CopyFailures
{
    std::optional<AppError> first;
    int count = 0;

    void add(const AppError &error)
    {
        if (!first)
            first = error;
        ++count;
    }
};

void copyFolderContent(const QString &source, const QString &target, bool overwrite,
                       CopyProgress *progress, CopyFailures &failures)
{
    try {
        errno = 0;
        KnownEntry known;
        known.targetIsNew = ::mkdir(native(target).constData(), 0777) == 0;
        if (!known.targetIsNew && !(errno == EEXIST && isFolder(target)))
            failSystem(lastSystemError(), target);
        for (const QByteArray &name : entryNames(source)) {
            const QString from = ChildPath(source, NativeName::decode(name));
            const QString to = ChildPath(target, NativeName::decode(name));
            try {
                struct stat &entry = known.source;
                if (::lstat(native(from).constData(), &entry) != 0)
                    failSystem(lastSystemError(), from);
                if (S_ISLNK(entry.st_mode))
                    copyLink(from, to, overwrite);
                else if (S_ISDIR(entry.st_mode))
                    copyFolderContent(from, to, overwrite, progress, failures);
                else if (S_ISREG(entry.st_mode))
                    copyRegularFile(from, to, overwrite, progress, false, &known);
                else
                    fail(kPathFileAccessError, from); // a socket, a pipe or a device holds no file
            } catch (const AppError &error) {
                failures.add(error);
            }
        }
    } catch (const AppError &error) {
        failures.add(error);
    }
}

// The names in the folder at path; none when it cannot be read.
QList<QByteArray> readableEntryNames(const QByteArray &path)
{
    try {
        return entryNames(NativeName::decode(path));
    } catch (const AppError &) {
        return {};
    }
}

// Takes away the file, link or folder with everything in it at path.
void removeTree(const QByteArray &path)
{
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode)) {
        for (const QByteArray &name : readableEntryNames(path))
            removeTree(path + '/' + name);
        ::rmdir(path.constData());
        return;
    }
    ::unlink(path.constData());
}

qint64 sizeOf(const QByteArray &path)
{
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0)
        return 0;
    if (S_ISREG(info.st_mode))
        return info.st_size;
    if (!S_ISDIR(info.st_mode))
        return 0;
    qint64 size = 0;
    for (const QByteArray &name : readableEntryNames(path))
        size += sizeOf(path + '/' + name);
    return size;
}

} // namespace

TextStream::TextStream(std::unique_ptr<QFile> device, const QString &path,
                       const QByteArray &replacing)
    : m_device(std::move(device)), m_path(path), m_replacement(replacing)
{
}

TextStream::TextStream(TextStream &&other) noexcept
    : m_device(std::move(other.m_device)), m_path(std::move(other.m_path)),
      m_replacement(std::exchange(other.m_replacement, QByteArray()))
{
}

TextStream &TextStream::operator=(TextStream &&other) noexcept
{
    if (this != &other) {
        dropReplacement();
        m_device = std::move(other.m_device);
        m_path = std::move(other.m_path);
        m_replacement = std::exchange(other.m_replacement, QByteArray());
    }
    return *this;
}

// A replacement that was never committed is removed, so the old file stays whole.
TextStream::~TextStream()
{
    dropReplacement();
}

void TextStream::dropReplacement()
{
    if (m_replacement.isEmpty())
        return;
    m_device.reset();
    ::unlink(m_replacement.constData());
    m_replacement.clear();
}

QByteArray TextStream::Read(qint64 count)
{
    if (!isOpen() || !m_device->isReadable())
        fail(kBadFileMode, m_path);
    if (m_device->atEnd())
        fail(kInputPastEnd, m_path);
    errno = 0;
    QByteArray bytes = m_device->read(count);
    if (bytes.isEmpty())
        failSystem(lastSystemError(), m_path);
    return bytes;
}

QByteArray TextStream::ReadAll()
{
    if (!isOpen() || !m_device->isReadable())
        fail(kBadFileMode, m_path);
    errno = 0;
    QByteArray bytes = m_device->readAll();
    if (m_device->error() != QFileDevice::NoError)
        failSystem(lastSystemError(), m_path);
    return bytes;
}

bool TextStream::AtEndOfStream() const
{
    return !isOpen() || !m_device->isReadable() || m_device->atEnd();
}

qint64 TextStream::Size() const
{
    return isOpen() ? m_device->size() : 0;
}

void TextStream::Write(const QByteArray &bytes)
{
    if (!isOpen() || !m_device->isWritable())
        fail(kBadFileMode, m_path);
    errno = 0;
    if (m_device->write(bytes) != bytes.size())
        failSystem(lastSystemError(), m_path);
}

void TextStream::Close()
{
    if (!isOpen())
        return;
    errno = 0;
    const int fd = m_device->handle();
    const bool flushed = m_device->flush();
    if (!flushed || (!m_replacement.isEmpty() && ::fsync(fd) != 0 && errno != EINVAL)) {
        const int error = lastSystemError();
        dropReplacement();
        failSystem(error, m_path);
    }
    m_device->close();
    if (m_replacement.isEmpty())
        return;
    const QByteArray temp = std::exchange(m_replacement, QByteArray());
    if (::rename(temp.constData(), native(m_path).constData()) != 0) {
        const int error = lastSystemError();
        ::unlink(temp.constData());
        failSystem(error, m_path);
    }
}

bool TextStream::isOpen() const
{
    return m_device && m_device->isOpen();
}

bool FileSystem::FileExists(const QString &path) const
{
    return PathExists(path, 0);
}

bool FileSystem::FolderExists(const QString &path) const
{
    return PathExists(path, kDirectoryAttribute);
}

FileInfo FileSystem::GetFile(const QString &path) const
{
    struct stat info = {};
    if (!statOf(path, info) || S_ISDIR(info.st_mode))
        fail(kFileNotFound, path);
    return fileInfoOf(path, info, QMimeDatabase());
}

FolderInfo FileSystem::GetFolder(const QString &path) const
{
    if (!FolderExists(path))
        fail(kPathNotFound, path);
    const QString absolute = AbsolutePath(path);
    FolderInfo result{
        absolute, absolute == QLatin1String("/") ? QString() : FileNamePart(absolute), {}, {}};
    const QMimeDatabase types;
    for (const QByteArray &name : entryNames(absolute)) {
        const QString entry = ChildPath(absolute, NativeName::decode(name));
        struct stat info = {};
        if (::lstat(native(entry).constData(), &info) != 0)
            continue; // gone meanwhile
        if (S_ISDIR(info.st_mode))
            result.SubFolders.append({entry, FileNamePart(entry)});
        else if (!S_ISLNK(info.st_mode) || (statOf(entry, info) && !S_ISDIR(info.st_mode)))
            result.Files.append(fileInfoOf(entry, info, types));
    }
    const auto byName = [](const auto &a, const auto &b) {
        const int folded = QString::compare(a.Name, b.Name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.Name < b.Name;
    };
    std::sort(result.SubFolders.begin(), result.SubFolders.end(), byName);
    std::sort(result.Files.begin(), result.Files.end(), byName);
    return result;
}

QString FileSystem::GetParentFolderName(const QString &path) const
{
    QString t = path;
    while (t.size() > 1 && t.endsWith(QLatin1Char('/')))
        t.chop(1);
    const qsizetype slash = t.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || t == QLatin1String("/"))
        return {};
    return slash == 0 ? QStringLiteral("/") : t.left(slash);
}

void FileSystem::CopyFile(const QString &source, const QString &target, bool overwrite,
                          CopyProgress *progress) const
{
    copyRegularFile(source, target, overwrite, progress, true);
}

void FileSystem::GiveUsualPermissions(const QString &path) const
{
    // A file system without Unix permissions (a FAT stick) refuses; the file is fine as it is.
    (void)::chmod(native(path).constData(), 0666 & ~userMask());
}

void FileSystem::CopyFolder(const QString &source, const QString &target, bool overwrite,
                            CopyProgress *progress) const
{
    if (!FolderExists(source))
        fail(kPathNotFound, source);
    const QString from = resolvedFolder(source);
    const QString to = resolvedFolder(target);
    if (to == from || to.startsWith(from + QLatin1Char('/')))
        fail(kPermissionDenied, target); // it would copy its own copy without end
    if (FileExists(target))
        fail(kFileAlreadyExists, target);
    CopyFailures failures;
    struct stat there = {};
    const bool merging = ::lstat(native(target).constData(), &there) == 0;
    try {
        copyFolderContent(source, target, overwrite, progress, failures);
    } catch (const CopyCancelled &) {
        // A folder this copy made goes again; files it replaced in a folder that was there are
        // whole copies already and stay.
        if (!merging)
            removeTree(native(target));
        throw;
    }
    // The files were copied without a sync each, which would cost more than the copy of a
    // small file: one sync for all of them says the same before the copy counts as done.
    if (FolderExists(target)) {
        try {
            syncFileSystemOf(target);
        } catch (const AppError &error) {
            failures.add(error);
        }
    }
    if (!failures.first)
        return;
    PendingError error = failures.first->error();
    if (failures.count > 1)
        error.description +=
            QStringLiteral(" (and %1 more entries not copied)").arg(failures.count - 1);
    throw AppError(error);
}

qint64 FileSystem::CopySize(const QString &path) const
{
    return sizeOf(native(path));
}

void FileSystem::DeleteFile(const QString &path, bool force) const
{
    if (!FileExists(path))
        fail(kFileNotFound, path);
    if (!force && ::access(native(path).constData(), W_OK) != 0)
        fail(kPermissionDenied, path);
    if (::unlink(native(path).constData()) != 0)
        failSystem(lastSystemError(), path);
}

QString FileSystem::GetTempName() const
{
    const quint64 random = QRandomGenerator::system()->generate64() & 0xFFFFFFFFFFFFull;
    return QStringLiteral("kz") + QString::number(random, 16).rightJustified(12, QLatin1Char('0')) +
           QStringLiteral(".tmp");
}

TextStream FileSystem::CreateTextFile(const QString &path, bool overwrite) const
{
    if (FolderExists(path))
        fail(kFileAlreadyExists, path);
    struct stat there = {};
    if (!overwrite && ::lstat(native(path).constData(), &there) == 0)
        fail(kFileAlreadyExists, path);
    Replacement replacement(path, Replacement::Target::MayBeThere);
    replacement.takeTargetsMode();
    auto file = std::make_unique<QFile>();
    if (!file->open(replacement.fd(), QIODevice::WriteOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle))
        fail(kPathFileAccessError, path);
    const QString finalPath = NativeName::decode(replacement.finalPath());
    replacement.releaseFd();
    return TextStream(std::move(file), finalPath, replacement.releaseTemp());
}

TextStream FileSystem::CreateExclusiveFile(const QString &path, bool removeOld) const
{
    const QByteArray name = native(path);
    if (removeOld && ::unlink(name.constData()) != 0 && errno != ENOENT)
        failSystem(lastSystemError(), path);
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        failSystem(lastSystemError(), path);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(kPathFileAccessError, path);
    }
    return TextStream(std::move(file), path);
}

TextStream FileSystem::OpenTextFile(const QString &path) const
{
    if (!FileExists(path))
        fail(kFileNotFound, path);
    errno = 0;
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failSystem(lastSystemError(), path);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(kPathFileAccessError, path);
    }
    return TextStream(std::move(file), path);
}
