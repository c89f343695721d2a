// KorvexZelmora: the PC companion of the KEL and DAX gas analyzers.
#include "app/mainwindow/CommandLine.h"
#include "app/mainwindow/Program.h"
#include "app/ui/ProgramIcon.h"

#include "platform/UserFolders.h"
#include "platform/WindowScale.h"

#include <QApplication>

namespace {

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const auto answer = AnswerFirstOptions(argumentsOf(argc, argv)))
        return PrintAnswer(*answer);
    platform::ignoreRelativeXdgFolders();
    platform::useWholeScaleFactors();
    QApplication app(argc, argv);
    if (const auto answer = AnswerUnknownOptions(QApplication::arguments().mid(1)))
        return PrintAnswer(*answer);
    QApplication::setApplicationName(QStringLiteral("korvexzelmora"));
    // Lets the desktop match the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("korvexzelmora"));
    // The installed icon's picture, for window managers that take it from the window rather than
    // the entry. Compiled in, it costs no look-up in the icon theme before the window shows.
    QApplication::setWindowIcon(ProgramIcon());
    return RunProgram(app);
}
