#include "ReceivedFile.h"

#include "CommandLine.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/FileSystem.h"
#include "platform/NativeName.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kCopyBlock = 64 * 1024;

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Gives the temporary file the target's name; without replace only while no file has it.
int renameInto(const QByteArray &from, const QByteArray &to, bool replace)
{
    if (replace)
        return ::rename(from.constData(), to.constData());
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system that cannot rename without replacing still links without replacing.
    if (::link(from.constData(), to.constData()) != 0)
        return -1;
    ::unlink(from.constData());
    return 0;
}

} // namespace

ReceivedFile::ReceivedFile(QString target, bool replace)
    : m_target(std::move(target)), m_replace(replace)
{
}

ReceivedFile::~ReceivedFile()
{
    removeTemporary();
}

bool ReceivedFile::prepare(QString *error)
{
    if (toStandardOutput())
        return true;
    const QByteArray target = NativeName::encode(m_target);
    struct stat existing = {};
    if (!m_replace && ::lstat(target.constData(), &existing) == 0) {
        *error = LoadText(Text::T1627_TheFileExistsForce) + QLatin1Char(' ') +
                 NativeName::displayed(m_target);
        return false;
    }
    // A trial of the temporary file, gone again at once: nothing is left beside the target
    // while the transfer runs, whatever ends the program meanwhile.
    if (!createTemporary()) {
        *error = NativeName::displayed(m_target) + QStringLiteral(": ") +
                 QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    removeTemporary();
    return true;
}

bool ReceivedFile::createTemporary()
{
    QByteArray name = folderOf(NativeName::encode(m_target)) + "/.korvexzelmora-XXXXXX";
    m_temporaryFd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_temporaryFd < 0)
        return false;
    m_temporary = name;
    return true;
}

void ReceivedFile::removeTemporary()
{
    if (m_temporaryFd >= 0)
        ::close(m_temporaryFd);
    m_temporaryFd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

void ReceivedFile::store(const QString &received)
{
    const int source = ::open(NativeName::encode(received).constData(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        fail(received, errno);
    try {
        if (toStandardOutput())
            storeOnStandardOutput(source);
        else
            storeBeside(source);
    } catch (const AppError &) {
        ::close(source);
        throw;
    }
    ::close(source);
    m_stored = true;
}

void ReceivedFile::storeOnStandardOutput(int source)
{
    char block[kCopyBlock];
    for (;;) {
        const ssize_t got = ::read(source, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(QString(), errno);
        if (got == 0)
            return;
        if (!WriteAll(STDOUT_FILENO, QByteArray::fromRawData(block, got)))
            fail(QString(), errno);
    }
}

void ReceivedFile::storeBeside(int source)
{
    if (!createTemporary())
        fail(m_target, errno);
    char block[kCopyBlock];
    for (;;) {
        const ssize_t got = ::read(source, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(m_target, errno);
        if (got == 0)
            break;
        if (!WriteAll(m_temporaryFd, QByteArray::fromRawData(block, got)))
            fail(m_target, errno);
    }
    // On the disk before it has the name: a crash leaves the old file or the whole new one.
    if (::fsync(m_temporaryFd) != 0)
        fail(m_target, errno);
    const int closed = ::close(m_temporaryFd);
    m_temporaryFd = -1;
    if (closed != 0)
        fail(m_target, errno);
    // mkostemp made it the user's alone; the saved data is an ordinary file of theirs.
    FileSystem().GiveUsualPermissions(NativeName::decode(m_temporary));
    const QByteArray target = NativeName::encode(m_target);
    if (renameInto(m_temporary, target, m_replace) != 0) {
        if (errno == EEXIST)
            throw AppError(kErrorBase, QStringLiteral("ReceivedFile"),
                           LoadText(Text::T1627_TheFileExistsForce) + QLatin1Char(' ') +
                               NativeName::displayed(m_target));
        fail(m_target, errno);
    }
    m_temporary.clear();
    const int folder = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void ReceivedFile::fail(const QString &what, int error) const
{
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    throw AppError(kErrorBase, QStringLiteral("ReceivedFile"),
                   what.isEmpty()
                       ? LoadText(Text::T1632_TheOutputCouldNot) + QLatin1Char(' ') + reason
                       : NativeName::displayed(what) + QStringLiteral(": ") + reason);
}
