#include "SettingsStore.h"
#include "IniSyntax.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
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
    qint64 size = 0;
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
    QByteArray content;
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
    state.size = content.size();
    if (state.exists)
        state.problem = firstUnreadableLine(content);
    return state;
}

// Qt does not say why a save failed, and errno then holds whatever its last call left. So the
// system is asked itself: can a file of the new file's size be made beside the settings file?
// Its answer (no permission, a read-only or full disk, a size limit) is the cause.
int saveProblem(const QString &filePath, qint64 size)
{
    QByteArray probe = QFile::encodeName(QFileInfo(filePath).absolutePath()) + "/.kz-save-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return errno;
    const QByteArray block(4096, '\n');
    int problem = EIO;
    for (qint64 left = size; left > 0 && problem == EIO;) {
        const ssize_t wrote = ::write(fd, block.constData(),
                                      static_cast<size_t>(std::min<qint64>(left, block.size())));
        if (wrote < 0 && errno != EINTR)
            problem = errno;
        else if (wrote > 0)
            left -= wrote;
    }
    if (problem == EIO && ::fsync(fd) != 0)
        problem = errno;
    ::close(fd);
    ::unlink(probe.constData());
    return problem;
}

QString settingsKey(const QString &section, const QString &name)
{
    return section + QLatin1Char('/') + name;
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

    const QSettings settings(m_filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        result.status = SettingsRead::Status::OpenFailed;
        result.code = EIO;
        return result;
    }
    const QString key = settingsKey(section, name);
    if (!settings.contains(key))
        return result;
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::QString) {
        // "a, b" written by hand reads as a list, "@ByteArray(...)" as bytes: no plain text.
        result.status = SettingsRead::Status::NotText;
        result.code = value.typeId();
        return result;
    }
    result.status = SettingsRead::Status::Found;
    result.text = value.toString();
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

    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.setAtomicSyncRequired(true);
    settings.setValue(settingsKey(section, name), text);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        result.status = SettingsWrite::Status::SaveFailed;
        result.code = saveProblem(m_filePath, file.size + name.size() + text.toUtf8().size() +
                                                  section.size() + 8);
    }
    return result;
}

bool isAccessDenied(int code)
{
    return code == EACCES || code == EPERM || code == EROFS;
}

} // namespace platform
