#include "InPlaceNames.h"

#include "app/Catalogue.h"
#include "app/Paths.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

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
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void showWarning(const QString &text)
{
    platform::prompt().message(platform::MessageIcon::Warning, platform::MessageButtons::Ok, text);
}

void showRenameFailed(const QString &reason)
{
    showWarning(LoadText(1168) + QStringLiteral("\r\n") + reason);
}

} // namespace

QString renameInPlace(const QString &oldPath, const QString &typedName, const QString &name)
{
    if (!isPlainName(typedName)) {
        showRenameFailed(qt_error_string(EINVAL));
        return {};
    }
    QString newPath = ChildPath(QFileInfo(oldPath).path(), name);
    if (pathTaken(newPath)) {
        showWarning(LoadText(1169));
        return {};
    }
    QFile file(oldPath);
    // QFile refuses to replace an existing target, so a name taken meanwhile stays intact.
    if (!file.rename(newPath)) {
        showRenameFailed(file.errorString());
        return {};
    }
    return newPath;
}

} // namespace browser
