#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Hands a file or an address to the desktop: command is a full path or an address. When the
// desktop cannot open it, a file that is an ELF program is started directly; if that works, the
// desktop's complaint is shown as a warning. Any other file gets the "no tool" warning instead.
// Returns at once; done(opened) is called from the event loop once the desktop has answered
// and any message has been shown, false (after a message) when nothing was opened, and never
// once context is gone.
void ShellOpen(const QString &command, const QStringList &parameters, QObject *context,
               std::function<void(bool opened)> done);
// Hands a file to the print spooler; false (after a message) when the spooler cannot be
// started. Its answer is not examined.
bool ShellPrint(const QString &file);

// The working folder of a command: everything before its last "/", trailing "/" removed, and
// "/" for a file in the root; "" for an address.
QString LaunchFolder(const QString &command);

// The run time's number for a program that could not be started: 53 (file not found) when
// nothing is there, else 5 (invalid procedure call).
int StartFailureNumber(const QString &program);
