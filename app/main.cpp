// KorvexZelmora: the PC companion of the KEL and DAX gas analyzers.
#include "cli/Commands.h"
#include "mainwindow/Program.h"
#include "ui/ProgramIcon.h"

#include "platform/NativeName.h"
#include "platform/UserFolders.h"
#include "platform/WindowScale.h"

#include <QApplication>

namespace {

// As the system gives them: a file name that is not UTF-8 keeps its bytes.
QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << NativeName::decode(QByteArray(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    // Relative XDG folders are ignored before anything reads them, the command line's settings
    // and record as well as the window's.
    platform::ignoreRelativeXdgFolders();
    // Every command, answer and error of the command line comes before the window system
    // starts, so none of them needs a display.
    const CommandRequest request = ReadCommandLine(argumentsOf(argc, argv));
    if (request.command != CommandRequest::Command::Window)
        return RunCommand(request, argc, argv);
    platform::useWholeScaleFactors();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvexzelmora"));
    // Lets the desktop match the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("korvexzelmora"));
    // The installed icon's picture, for window managers that take it from the window rather than
    // the entry. Compiled in, it costs no look-up in the icon theme before the window shows.
    QApplication::setWindowIcon(ProgramIcon());
    return RunProgram(app);
}
