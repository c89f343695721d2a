#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// A program and its arguments, each argument passed on as it is: programs are never started
// through a shell, so a path with blanks, quotes or '$' stays one argument.
struct ProgramCommand
{
    QString program; // the full path of the executable
    QStringList arguments;

    bool operator==(const ProgramCommand &) const = default;
};

// Starts the program on its own, not waiting for it; false when it could not be started.
bool startProgram(const ProgramCommand &command);

// The full path of the first of these programs found on the PATH, or an empty string.
QString findProgram(const QStringList &names);

} // namespace platform
