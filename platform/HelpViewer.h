#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// A program and its arguments, each argument passed on as it is: the viewer is never started
// through a shell, so a path with blanks, quotes or '$' stays one argument.
struct ProgramCommand
{
    QString program; // the full path of the executable
    QStringList arguments;
};

// The help file is a compiled HTML help file. It is shown by the first installed CHM viewer,
// else by the program the desktop opens such files with:
//
//   xchm          xchm --contextid <n> <file>    (the topic of context n)
//   kchmviewer    kchmviewer <file>              (takes no context number)
//   xdg-open      xdg-open <file>                (only when the desktop names a program for
//                                                 the file's type: xdg-open runs on its own
//                                                 and could not tell the user it has none)
//
// The help file is passed as an absolute path, so it never reads as an option.

// How the viewer at viewerPath opens helpFile, at the topic of that context number where the
// viewer takes one.
ProgramCommand helpViewerCommand(const QString &viewerPath, const QString &helpFile,
                                 std::optional<int> context);

// The same with the first viewer found on the PATH; nothing when there is none.
std::optional<ProgramCommand> findHelpViewer(const QString &helpFile, std::optional<int> context);

} // namespace platform
