#include "CopyChecks.h"

#include "core/Catalogue.h"
#include "core/Paths.h"
#include "platform/Prompt.h"

bool LiesInside(const QString &path, const QString &folder)
{
    const QString inner = PathKey(path);
    const QString outer = PathKey(folder);
    if (inner.isEmpty() || outer.isEmpty())
        return false;
    if (inner == outer)
        return true;
    return inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}

bool CopyTargetExists(const QString &folder)
{
    if (PathExists(folder, kDirectoryAttribute))
        return true;
    platform::prompt().message(platform::MessageIcon::Critical, platform::MessageButtons::Ok,
                               LoadText(Text::T1181_DestinationDirectoryDoesNot));
    return false;
}

QString NumberedCopyName(int n, const QString &name)
{
    return LoadText(Text::T1163_Copy) + QStringLiteral(" (") + QString::number(n) +
           QStringLiteral(") ") + LoadText(Text::T1164_Of) + QLatin1Char(' ') + name;
}

void ShowFolderUnderneath(const QString &name)
{
    platform::prompt().message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                               LoadText(Text::T1241_CouldNotCopy) + QLatin1Char(' ') +
                                   ShownName(name) + QStringLiteral(": ") +
                                   LoadText(Text::T1242_TheDestinationFolderIs));
}

bool ConfirmOverwrite(const QString &name)
{
    return platform::prompt().message(platform::MessageIcon::None, platform::MessageButtons::YesNo,
                                      ShownName(name) + QLatin1Char(' ') +
                                          LoadText(Text::T1180_AlreadyExistsOverwrite)) ==
           platform::Answer::Yes;
}
