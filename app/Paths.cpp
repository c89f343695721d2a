#include "Paths.h"
#include "AppError.h"
#include "Catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cmath>

namespace {

// Offset 513 from the error base: no folder for temporary files.
constexpr qint32 kNoTempDir = kErrorBase + 513;

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

bool PathExists(const QString &path, int attributes)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (attributes == kDirectoryAttribute)
        return info.isDir();
    return info.exists() && !info.isDir();
}

QString ParentPath(const QString &path)
{
    const QString t = path.trimmed();
    if (t.size() < 2)
        return {};
    const qsizetype p = t.lastIndexOf(QLatin1Char('/')) + 1; // counted from 1, 0 = none
    if (p == t.size())
        return t.chopped(1);
    if (p <= 1)
        return {};
    return t.left(p - 1);
}

QString FileNamePart(const QString &path)
{
    const QString t = path.trimmed();
    return t.mid(t.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FileExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot);
}

QString FileBaseName(const QString &path)
{
    QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && name.size() - dot == 4)
        return name.left(dot);
    return name;
}

QString ChildPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString AbsolutePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString FullFilePath(const QString &path)
{
    if (!PathExists(path, 0))
        return {};
    return AbsolutePath(path);
}

QString GetTempDir()
{
    for (const char *variable : {"TEMP", "TMP", "TMPDIR"}) {
        QString value = qEnvironmentVariable(variable);
        if (isFolder(value))
            return value;
    }
    for (const QString &fallback : {QDir::tempPath(), QCoreApplication::applicationDirPath()})
        if (isFolder(fallback))
            return fallback;
    throw AppError(kNoTempDir, QStringLiteral("GetTempDir"), LoadText(1151));
}

void Delay(float ms)
{
    const double rounded = std::nearbyint(static_cast<double>(ms));
    if (rounded > 0)
        QThread::msleep(static_cast<unsigned long>(rounded));
}

bool RunningWin95()
{
    return false;
}

bool RecycleFile(const QString &path)
{
    // When the home trash cannot be made (no data folder, or a file where it belongs), Qt 6.4
    // moves the "trashed" item into the working folder and reports success.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/Trash");
    if (!QDir().mkpath(trash + QStringLiteral("/files")) ||
        !QDir().mkpath(trash + QStringLiteral("/info")))
        return false;
    return QFile::moveToTrash(path);
}

QString PathKey(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

bool SamePath(const QString &a, const QString &b)
{
    return PathKey(a) == PathKey(b);
}
