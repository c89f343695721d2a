#include "InPlaceNames.h"

#include "core/Catalogue.h"
#include "core/Paths.h"
#include "platform/NativeName.h"
#include "platform/Prompt.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace browser {

namespace {

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Anything, even a dangling link, takes the name.
bool pathTaken(const QString &path)
{
    struct stat info = {};
    return ::lstat(NativeName::encode(path).constData(), &info) == 0;
}

// The folder path lies in: "/data" for "/data/x", "/" for "/x".
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Renames by the paths' exact bytes, never replacing what exists at to; errno tells why not.
bool renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = NativeName::encode(from);
    const QByteArray target = NativeName::encode(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse by itself: look first, which leaves only a short race.
    if (pathTaken(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

void showWarning(const QString &text)
{
    platform::prompt().message(platform::MessageIcon::Warning, platform::MessageButtons::Ok, text);
}

void showRenameFailed(const QString &reason)
{
    showWarning(LoadText(Text::T1168_ErrorRenamingFileNot) + QStringLiteral("\r\n") + reason);
}

} // namespace

QString renameInPlace(const QString &oldPath, const QString &typedName, const QString &name)
{
    if (!isPlainName(typedName)) {
        showRenameFailed(qt_error_string(EINVAL));
        return {};
    }
    QString newPath = ChildPath(folderOf(oldPath), name);
    if (pathTaken(newPath)) {
        showWarning(LoadText(Text::T1169_NewFileNameAlready));
        return {};
    }
    // A name taken meanwhile is refused, so what lies there stays intact.
    if (!renameWithoutReplacing(oldPath, newPath)) {
        if (errno == EEXIST)
            showWarning(LoadText(Text::T1169_NewFileNameAlready));
        else
            showRenameFailed(qt_error_string(errno));
        return {};
    }
    return newPath;
}

QString editedName(const QString &name, const QString &typed)
{
    const QString shown = ShownName(name);
    const qsizetype shortest = qMin(shown.size(), typed.size());
    qsizetype head = 0;
    while (head < shortest && shown[head] == typed[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shortest - head &&
           shown[shown.size() - 1 - tail] == typed[typed.size() - 1 - tail])
        ++tail;
    return name.left(head) + typed.mid(head, typed.size() - head - tail) + name.right(tail);
}

} // namespace browser
