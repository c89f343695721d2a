#include "SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// 0 when the file can be read or does not exist, else the system error of opening it.
// A missing folder on the way (or a file in its place) also means "nothing stored".
int readProblem(const QString &filePath, bool *exists)
{
    *exists = false;
    const QByteArray native = QFile::encodeName(filePath);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? 0 : errno;
    struct stat info = {};
    const int problem = (::fstat(fd, &info) != 0) ? errno : (S_ISDIR(info.st_mode) ? EISDIR : 0);
    ::close(fd);
    *exists = problem == 0;
    return problem;
}

int statusCode(QSettings::Status status, int systemError)
{
    if (systemError != 0)
        return systemError;
    return status == QSettings::FormatError ? EINVAL : EIO;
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
    bool exists = false;
    if (const int problem = readProblem(m_filePath, &exists); problem != 0) {
        result.status = SettingsRead::Status::OpenFailed;
        result.code = problem;
        return result;
    }
    if (!exists)
        return result;

    const QSettings settings(m_filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        result.status = SettingsRead::Status::OpenFailed;
        result.code = statusCode(settings.status(), 0);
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
    bool exists = false;
    int problem = folderError ? folderError.value() : readProblem(m_filePath, &exists);
    // Writing over a file we could not read would drop every other value in it.
    if (problem != 0) {
        result.status = SettingsWrite::Status::OpenFailed;
        result.code = problem;
        return result;
    }

    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.setAtomicSyncRequired(true);
    settings.setValue(settingsKey(section, name), text);
    errno = 0;
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        result.status = SettingsWrite::Status::SaveFailed;
        result.code = statusCode(settings.status(), errno);
    }
    return result;
}

bool isAccessDenied(int code)
{
    return code == EACCES || code == EPERM || code == EROFS;
}

} // namespace platform
