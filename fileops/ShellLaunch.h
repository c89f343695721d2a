#pragma once

#include <QString>
#include <QStringList>

// Hands a file or an address to the desktop: command is a full path or an address, verb "open"
// or "print". When the desktop cannot open it, a file that is an ELF program is started
// directly; if that works, the desktop's complaint is shown as a warning. Any other file gets
// the "no tool" warning instead. False (after a message) when nothing was opened. The print
// verb's answer is not examined.
bool ShellLaunch(const QString &command, const QStringList &parameters, const QString &verb);
bool ShellOpen(const QString &command, const QStringList &parameters = {});
bool ShellPrint(const QString &command, const QStringList &parameters = {});

// The working folder of a command: everything before its last "/", trailing "/" removed, and
// "/" for a file in the root; "" for an address.
QString LaunchFolder(const QString &command);

// The run time's number for a program that could not be started: 53 (file not found) when
// nothing is there, else 5 (invalid procedure call).
int StartFailureNumber(const QString &program);
