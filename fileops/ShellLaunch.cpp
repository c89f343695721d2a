#include "ShellLaunch.h"

#include "core/Catalogue.h"
#include "core/Paths.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"

#include <QStandardPaths>

namespace {

int shellCodeText(int code)
{
    switch (code) {
    case 2:
        return 1221;
    case 3:
        return 1222;
    case 5:
        return 1223;
    case 11:
        return 1224;
    case 26:
        return 1225;
    case 27:
        return 1226;
    case 28:
        return 1227;
    case 29:
        return 1228;
    case 30:
        return 1229;
    case 31:
        return 1230;
    case 32:
        return 1231;
    default:
        return 1232;
    }
}

void showCannotOpen(int number, const QString &description)
{
    platform::prompt().message(platform::MessageIcon::Critical, platform::MessageButtons::Ok,
                               LoadText(Text::T1159_TheSelectedFileCan) + QStringLiteral("\r\n") +
                                   LoadText(Text::T1160_Error) + QStringLiteral(" (") +
                                   QString::number(number) + QStringLiteral("): ") + description);
}

} // namespace

int StartFailureNumber(const QString &program)
{
    const bool found = program.contains(QLatin1Char('/'))
                           ? PathExists(program, 0) || PathExists(program, kDirectoryAttribute)
                           : !QStandardPaths::findExecutable(program).isEmpty();
    return found ? 5 : 53;
}

QString LaunchFolder(const QString &command)
{
    if (!command.startsWith(QLatin1Char('/')))
        return {};
    QString folder = command.left(command.lastIndexOf(QLatin1Char('/')));
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

namespace {

// What follows the desktop's answer to an open: a program it could not open is started directly.
bool openAnswered(const QString &command, const QStringList &parameters, const QString &folder,
                  const platform::ShellResult &result)
{
    if (!result.started) {
        showCannotOpen(StartFailureNumber(result.tool), result.error);
        return false;
    }
    if (result.code > 32)
        return true;
    // Of the files, only a real program is started directly: a script or a data file marked
    // executable (as a FAT or NTFS stick marks every file) would run whatever it holds.
    if (command.startsWith(QLatin1Char('/')) && !platform::isNativeProgram(command)) {
        platform::prompt().message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                                   LoadText(shellCodeText(platform::kShellNoAssociation)),
                                   LoadText(Text::T1220_ApplicationLaunchError));
        return false;
    }
    QString error;
    if (!platform::startProgram(command, parameters, folder, &error)) {
        showCannotOpen(StartFailureNumber(command), error);
        return false;
    }
    platform::prompt().message(platform::MessageIcon::Warning, platform::MessageButtons::Ok,
                               LoadText(shellCodeText(result.code)),
                               LoadText(Text::T1220_ApplicationLaunchError));
    return true;
}

} // namespace

void ShellOpen(const QString &command, const QStringList &parameters, QObject *context,
               std::function<void(bool opened)> done)
{
    const QString folder = LaunchFolder(command);
    platform::openWithDesktop(
        command, folder, context,
        [command, parameters, folder, done = std::move(done)](const platform::ShellResult &result) {
            const bool opened = openAnswered(command, parameters, folder, result);
            if (done)
                done(opened);
        });
}

bool ShellPrint(const QString &file)
{
    const platform::ShellResult result = platform::printWithDesktop(file, LaunchFolder(file));
    if (!result.started)
        showCannotOpen(StartFailureNumber(result.tool), result.error);
    return result.started;
}
