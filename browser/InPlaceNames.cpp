#include "InPlaceNames.h"

#include "app/Catalogue.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace browser {

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString notPlainReason()
{
    return qt_error_string(EINVAL);
}

bool pathTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool renameInPlace(const QString &oldPath, const QString &newPath, QString *reason)
{
    QFile file(oldPath);
    // QFile refuses to replace an existing target, so a name taken meanwhile stays intact.
    if (file.rename(newPath))
        return true;
    *reason = file.errorString();
    return false;
}

void showNameTaken()
{
    platform::prompt().message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                               LoadText(1169));
}

void showRenameFailed(const QString &reason)
{
    platform::prompt().message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                               LoadText(1168) + QStringLiteral("\r\n") + reason);
}

} // namespace browser
