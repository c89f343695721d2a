#include "PrivateTempFolder.h"
#include "AppError.h"
#include "Catalogue.h"
#include "Paths.h"

#include <QFile>

#include <utility>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Offset 513 from the error base: no folder for temporary files.
constexpr qint32 kNoTempDir = kErrorBase + 513;

// Whether path is a folder of ours that no one else may enter, closing it to others when it is
// ours but was left open (by hand, or by an old umask). A link is never followed.
bool isPrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid())
        return false;
    return (info.st_mode & 0077) == 0 || ::chmod(native.constData(), 0700) == 0;
}

} // namespace

QString PrivateTempFolder::path()
{
    QString folder = GetTempDir();
    struct stat info = {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || (info.st_mode & S_IWOTH) == 0)
        return folder;
    QString own = ChildPath(folder, QStringLiteral("korvexzelmora-") + QString::number(::getuid()));
    // The sticky bit of a shared folder keeps others from replacing what is ours once it is.
    if (::mkdir(QFile::encodeName(own).constData(), 0700) == 0 || errno == EEXIST) {
        if (isPrivateFolder(own))
            return own;
    }
    if (!m_fresh.isEmpty() && isPrivateFolder(m_fresh))
        return m_fresh;
    return freshFolder(own);
}

QString PrivateTempFolder::freshFolder(const QString &blocked)
{
    QByteArray pattern = QFile::encodeName(blocked) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw AppError(kNoTempDir, QStringLiteral("GetTempDir"),
                       LoadText(Text::T1461_ThePrivateFolderFor) + QLatin1Char(' ') + blocked);
    m_fresh = QFile::decodeName(pattern);
    m_notice = LoadText(Text::T1492_ThePrivateFolderFor).arg(blocked, m_fresh);
    return m_fresh;
}

QString PrivateTempFolder::takeNotice()
{
    return std::exchange(m_notice, QString());
}
