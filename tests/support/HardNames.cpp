#include "HardNames.h"

#include "platform/NativeName.h"

#include <QDir>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const QList<QByteArray> &HardName::all()
{
    static const QList<QByteArray> names = {Blank,  DoubleQuote, SingleQuote, Percent,
                                            Hash,   LeadingDash, LineFeed,    Backslash,
                                            Latin1, Accent,      Long};
    return names;
}

ScratchFolder::ScratchFolder()
{
    QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/kz-names-XXXXXX";
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    if (isValid())
        removeNativeTree(m_path);
}

QString ScratchFolder::path() const
{
    return NativeName::decode(m_path);
}

QString ScratchFolder::filePath(const QByteArray &name) const
{
    return NativeName::decode(m_path + '/' + name);
}

QStringList ScratchFolder::entries() const
{
    return entriesOf(path());
}

HardNames::HardNames()
{
    if (!isValid())
        return;
    for (const QByteArray &name : HardName::all())
        writeNativeFile(filePath(name), name);
}

QStringList HardNames::fileNames()
{
    QStringList names;
    for (const QByteArray &name : HardName::all())
        names.append(NativeName::decode(name));
    return names;
}

QString HardNames::addFolderOfHardNames(const QByteArray &name)
{
    QString folder = filePath(name);
    ::mkdir(NativeName::encode(folder).constData(), 0755);
    for (const QByteArray &file : HardName::all())
        writeNativeFile(folder + QLatin1Char('/') + NativeName::decode(file), file);
    return folder;
}

QStringList entriesOf(const QString &folder)
{
    QStringList names;
    DIR *dir = ::opendir(NativeName::encode(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name = entry->d_name;
        if (name != "." && name != "..")
            names.append(NativeName::decode(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool writeNativeFile(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(NativeName::encode(path).constData(),
                          O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool existsNative(const QString &path)
{
    struct stat info = {};
    return ::lstat(NativeName::encode(path).constData(), &info) == 0;
}

void removeNativeTree(const QByteArray &path)
{
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0)
        return;
    if (!S_ISDIR(info.st_mode)) {
        ::unlink(path.constData());
        return;
    }
    ::chmod(path.constData(), 0700);
    if (DIR *dir = ::opendir(path.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name = entry->d_name;
            if (name != "." && name != "..")
                removeNativeTree(path + '/' + name);
        }
        ::closedir(dir);
    }
    ::rmdir(path.constData());
}
