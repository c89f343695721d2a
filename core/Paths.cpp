#include "Paths.h"
#include "AppError.h"
#include "Catalogue.h"

#include "platform/NativeName.h"
#include "platform/Trash.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Offset 513 from the error base: no folder for temporary files.
constexpr qint32 kNoTempDir = kErrorBase + 513;

bool isFolder(const QString &path)
{
    return PathExists(path, kDirectoryAttribute);
}

} // namespace

bool PathExists(const QString &path, int attributes)
{
    // By the path's exact bytes: Qt's own file classes would not find a name that is not UTF-8.
    struct stat info = {};
    if (path.isEmpty() || ::stat(NativeName::encode(path).constData(), &info) != 0)
        return false;
    return (attributes == kDirectoryAttribute) == S_ISDIR(info.st_mode);
}

// Blanks and line feeds around a path are part of its names: Linux names may begin or end with
// them, and trimming would name another file.
QString ParentPath(const QString &path)
{
    const QString &t = path;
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
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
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

QString ShownName(const QString &path)
{
    // A line break as the return arrow, the other control characters as U+FFFD: the usual
    // fonts have no glyphs for the control pictures of U+2400.
    QString shown = NativeName::displayed(path);
    for (QChar &c : shown) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QChar(char16_t(0x21B5));
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(char16_t(0xFFFD));
    }
    return shown;
}

QString MiddleElided(const QString &text, qsizetype most)
{
    if (text.size() <= most)
        return text;
    qsizetype head = (most - 1) / 2;
    qsizetype tail = most - 1 - head;
    if (head > 0 && text[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && text[text.size() - tail].isLowSurrogate())
        --tail;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}

QString AbsolutePath(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    char *folder = ::getcwd(nullptr, 0);
    const QString current = folder ? NativeName::decode(folder) : QDir::currentPath();
    ::free(folder);
    return QDir::cleanPath(ChildPath(current, path));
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
    throw AppError(kNoTempDir, QStringLiteral("GetTempDir"),
                   LoadText(Text::T1151_PathToTemporaryDirectory));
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
    return platform::moveToTrash(path);
}

QString PathKey(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

bool SamePath(const QString &a, const QString &b)
{
    return PathKey(a) == PathKey(b);
}
