#include "SettingsStore.h"
#include "IniSyntax.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// What is in the settings file. error: 0 when the file could be read or does not exist,
// else the system error of reading it. A missing folder on the way (or a file in its place)
// also means "nothing stored".
struct FileState
{
    int error = 0;
    bool exists = false;
    QByteArray content;
    IniProblem problem; // the first line that is not INI, if any
};

FileState readFile(const QString &filePath)
{
    FileState state;
    const QByteArray native = QFile::encodeName(filePath);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        state.error = (errno == ENOENT || errno == ENOTDIR) ? 0 : errno;
        return state;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        state.error = errno;
    else if (S_ISDIR(info.st_mode))
        state.error = EISDIR;
    QByteArray &content = state.content;
    char buffer[65536];
    while (state.error == 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            state.error = errno;
        if (got <= 0)
            break;
        content.append(buffer, got);
    }
    ::close(fd);
    state.exists = state.error == 0;
    if (state.exists)
        state.problem = firstUnreadableLine(content);
    return state;
}

// Writes the content beside the file and renames it over the file, with the file's permissions:
// a failed save leaves the previous file whole. 0, or the system error. Not QSaveFile: with the
// file size limit hit after a short write it reports success and renames a cut file into place
// (ConfigTest.FailedWriteLeavesThePreviousFileWhole).
int replaceFile(const QString &filePath, const QByteArray &content)
{
    // A settings file linked from elsewhere (a folder of dotfiles) stays a link.
    QByteArray target = QFile::encodeName(filePath);
    if (char *real = ::realpath(target.constData(), nullptr)) {
        target = real;
        std::free(real);
    }
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    struct stat existing = {};
    if (::stat(target.constData(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0)
        error = errno;
    for (qsizetype done = 0; error == 0 && done < content.size();) {
        const ssize_t wrote =
            ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
        if (wrote < 0 && errno != EINTR)
            error = errno;
        else if (wrote > 0)
            done += wrote;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.constData());
    return error;
}

} // namespace

SettingsStore::SettingsStore(const QString &appPath)
{
    QString relative = appPath.trimmed();
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    m_filePath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 QLatin1Char('/') + relative + QStringLiteral(".ini");
}

QString SettingsStore::keyPath(const QString &section) const
{
    return m_filePath + QStringLiteral(" [") + section + QLatin1Char(']');
}

SettingsRead SettingsStore::read(const QString &section, const QString &name) const
{
    SettingsRead result;
    const FileState file = readFile(m_filePath);
    if (file.error != 0) {
        result.status = SettingsRead::Status::OpenFailed;
        result.code = file.error;
        return result;
    }
    if (!file.exists)
        return result;
    if (file.problem.line != 0) {
        result.status = SettingsRead::Status::Unreadable;
        result.line = file.problem.line;
        result.lineText = file.problem.text;
        return result;
    }

    const IniValue value = iniValue(file.content, section, name);
    switch (value.kind) {
    case IniValue::Kind::Missing:
        break;
    case IniValue::Kind::NotText:
        // "a, b" written by hand reads as a list, "@ByteArray(...)" as bytes: no plain text.
        result.status = SettingsRead::Status::NotText;
        result.code = value.text.startsWith(u'@') ? QMetaType::QByteArray : QMetaType::QStringList;
        break;
    case IniValue::Kind::Text:
        result.status = SettingsRead::Status::Found;
        result.text = value.text;
        break;
    }
    return result;
}

SettingsWrite SettingsStore::write(const QString &section, const QString &name,
                                   const QString &text) const
{
    SettingsWrite result;
    std::error_code folderError;
    std::filesystem::create_directories(
        std::filesystem::path(
            QFile::encodeName(QFileInfo(m_filePath).absolutePath()).toStdString()),
        folderError);
    FileState file;
    if (folderError)
        file.error = folderError.value();
    else
        file = readFile(m_filePath);
    // Writing over a file we could not read would drop every other value in it.
    if (file.error != 0) {
        result.status = SettingsWrite::Status::OpenFailed;
        result.code = file.error;
        return result;
    }
    if (file.problem.line != 0) {
        result.status = SettingsWrite::Status::Unreadable;
        result.line = file.problem.line;
        result.lineText = file.problem.text;
        return result;
    }

    const QByteArray content = withIniValue(file.content, section, name, text);
    if (file.exists && content == file.content)
        return result;
    if (const int error = replaceFile(m_filePath, content); error != 0) {
        result.status = SettingsWrite::Status::SaveFailed;
        result.code = error;
    }
    return result;
}

bool isAccessDenied(int code)
{
    return code == EACCES || code == EPERM || code == EROFS;
}

} // namespace platform
