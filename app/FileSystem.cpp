#include "FileSystem.h"
#include "AppError.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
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

[[noreturn]] void fail(qint32 number, const QString &path)
{
    throw AppError(number, QStringLiteral("KorvexZelmora"),
                   errorText(number) + QStringLiteral(": ") + path);
}

// Turns the system's error number of a failed call on path into the run time's error.
[[noreturn]] void failSystem(int systemError, const QString &path)
{
    switch (systemError) {
    case ENOENT:
        fail(QFileInfo(QFileInfo(path).absolutePath()).isDir() ? kFileNotFound : kPathNotFound,
             path);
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

FileInfo fileInfoOf(const QFileInfo &info, const QMimeDatabase &types)
{
    return {AbsolutePath(info.filePath()), info.fileName(), info.size(),
            types.mimeTypeForFile(info).comment(), info.lastModified()};
}

// The folder's canonical path, or for a folder still to be made its parent's plus its name.
QString resolvedFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    return parent.isEmpty() ? AbsolutePath(path) : parent + QLatin1Char('/') + info.fileName();
}

void copyTimeAndPermissions(const QFileInfo &source, const QString &target)
{
    QFile copy(target);
    if (copy.open(QIODevice::Append))
        copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
    copy.close();
    QFile::setPermissions(target, source.permissions());
}

void copyLink(const QFileInfo &link, const QString &target, bool overwrite)
{
    const bool taken = QFileInfo(target).isSymLink() || QFileInfo::exists(target);
    if (taken && !overwrite)
        fail(kFileAlreadyExists, target);
    if (taken)
        if (::unlink(QFile::encodeName(target).constData()) != 0)
            failSystem(lastSystemError(), target);
    // The link's own text, so a relative link points into the copy as it did in the original.
    QByteArray pointsTo(4096, '\0');
    const ssize_t length = ::readlink(QFile::encodeName(link.filePath()).constData(),
                                      pointsTo.data(), pointsTo.size());
    if (length < 0)
        failSystem(lastSystemError(), link.filePath());
    pointsTo.truncate(length);
    if (::symlink(pointsTo.constData(), QFile::encodeName(target).constData()) != 0)
        failSystem(lastSystemError(), target);
}

} // namespace

TextStream::TextStream(std::unique_ptr<QFileDevice> device, const QString &path)
    : m_device(std::move(device)), m_path(path)
{
}

TextStream::TextStream(TextStream &&other) noexcept = default;
TextStream &TextStream::operator=(TextStream &&other) noexcept = default;

// A replacement file (QSaveFile) that was never committed is dropped with its device, so the
// old file stays whole.
TextStream::~TextStream() = default;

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
    if (auto *replacement = dynamic_cast<QSaveFile *>(m_device.get())) {
        if (!replacement->commit())
            failSystem(lastSystemError(), m_path);
        return;
    }
    m_device->close();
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
    if (!FileExists(path))
        fail(kFileNotFound, path);
    return fileInfoOf(QFileInfo(path), QMimeDatabase());
}

FolderInfo FileSystem::GetFolder(const QString &path) const
{
    if (!FolderExists(path))
        fail(kPathNotFound, path);
    const QDir folder(path);
    if (!folder.isReadable())
        fail(kPermissionDenied, path);
    const QString absolute = AbsolutePath(path);
    FolderInfo result{absolute, QFileInfo(absolute).fileName(), {}, {}};
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    for (const QFileInfo &sub :
         folder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, order))
        result.SubFolders.append({AbsolutePath(sub.filePath()), sub.fileName()});
    const QMimeDatabase types;
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files | QDir::Hidden, order))
        result.Files.append(fileInfoOf(file, types));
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

void FileSystem::CopyFile(const QString &source, const QString &target, bool overwrite) const
{
    const QFileInfo from(source);
    if (!FileExists(source))
        fail(kFileNotFound, source);
    if (!from.isFile()) // a pipe or a device would never end
        fail(kPathFileAccessError, source);
    if (FolderExists(target))
        fail(kFileAlreadyExists, target);
    const QFileInfo to(target);
    if (to.exists() && !overwrite)
        fail(kFileAlreadyExists, target);
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return; // a file copied onto itself is already its own copy

    QFile in(source);
    errno = 0;
    if (!in.open(QIODevice::ReadOnly))
        failSystem(lastSystemError(), source);
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly))
        failSystem(lastSystemError(), target);
    constexpr qint64 kChunk = 256 * 1024;
    while (!in.atEnd()) {
        errno = 0;
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            failSystem(lastSystemError(), source);
        errno = 0;
        if (out.write(chunk) != chunk.size())
            failSystem(lastSystemError(), target);
    }
    errno = 0;
    if (!out.commit())
        failSystem(lastSystemError(), target);
    copyTimeAndPermissions(from, target);
}

void FileSystem::GiveUsualPermissions(const QString &path) const
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A file system without Unix permissions (a FAT stick) refuses; the file is fine as it is.
    (void)::chmod(QFile::encodeName(path).constData(), 0666 & ~mask);
}

void FileSystem::CopyFolder(const QString &source, const QString &target, bool overwrite) const
{
    if (!FolderExists(source))
        fail(kPathNotFound, source);
    const QString from = resolvedFolder(source);
    const QString to = resolvedFolder(target);
    if (to == from || to.startsWith(from + QLatin1Char('/')))
        fail(kPermissionDenied, target); // it would copy its own copy without end
    if (FileExists(target))
        fail(kFileAlreadyExists, target);
    errno = 0;
    if (!QDir().mkpath(target))
        failSystem(lastSystemError(), target);

    const QDir folder(source);
    const QFileInfoList entries = folder.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString destination = target + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink())
            copyLink(entry, destination, overwrite);
        else if (entry.isDir())
            CopyFolder(entry.filePath(), destination, overwrite);
        else if (entry.isFile())
            CopyFile(entry.filePath(), destination, overwrite);
        // Sockets, pipes and devices hold no data to copy.
    }
}

void FileSystem::DeleteFile(const QString &path, bool force) const
{
    if (!FileExists(path))
        fail(kFileNotFound, path);
    if (!force && !QFileInfo(path).isWritable())
        fail(kPermissionDenied, path);
    if (::unlink(QFile::encodeName(path).constData()) != 0)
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
    if (!overwrite && QFileInfo::exists(path))
        fail(kFileAlreadyExists, path);
    auto file = std::make_unique<QSaveFile>(path);
    file->setDirectWriteFallback(false);
    errno = 0;
    if (!file->open(QIODevice::WriteOnly))
        failSystem(lastSystemError(), path);
    return TextStream(std::move(file), path);
}

TextStream FileSystem::CreateExclusiveFile(const QString &path, bool removeOld) const
{
    const QByteArray native = QFile::encodeName(path);
    if (removeOld && ::unlink(native.constData()) != 0 && errno != ENOENT)
        failSystem(lastSystemError(), path);
    const int fd =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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
    auto file = std::make_unique<QFile>(path);
    errno = 0;
    if (!file->open(QIODevice::ReadOnly))
        failSystem(lastSystemError(), path);
    return TextStream(std::move(file), path);
}
