// KorvexZelmora: the PC companion of the KEL and DAX gas analyzers.
#include "Program.h"

#include "platform/WindowScale.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    platform::useWholeScaleFactors();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvexzelmora"));
    // Lets the desktop match the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("korvexzelmora"));
    return RunProgram(app);
}
