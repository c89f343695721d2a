#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace platform {

// The shell's answer when it was asked to open or print something, in its return codes: above
// 32 done, 2 file not found, 31 no program for the file's type, 0 any other failure.
constexpr int kShellDone = 42;
constexpr int kShellFileNotFound = 2;
constexpr int kShellNoAssociation = 31;
constexpr int kShellOtherFailure = 0;

struct ShellResult
{
    bool started = false; // false: the desktop's tool could not be started at all
    int code = kShellOtherFailure;
    QString error; // why the tool could not be started
    QString tool;  // the tool that was asked: xdg-open or lp
};

// Programs are started with the exact bytes of their paths and arguments (see NativeName), so a
// file whose name is not UTF-8 reaches the program as itself; QProcess would turn such a byte
// into U+FFFD on the way.

// How long Open waits for the desktop's answer. Without a desktop environment xdg-open runs the
// program in the foreground, so a program still running then counts as opened.
constexpr int kOpenAnswerWaitMs = 3000;

using ShellAnswer = std::function<void(const ShellResult &)>;

// Opens a file or an address with the desktop's program for it (xdg-open, the target as one
// argument) and returns at once. The answer comes later from the event loop, when the tool ends
// or after waitMs, whichever is first, also when the tool could not be started; it never comes
// once context (not null) is gone.
void openWithDesktop(const QString &target, const QString &folder, QObject *context,
                     ShellAnswer answered, int waitMs = kOpenAnswerWaitMs);
// Hands a file to the print spooler (lp -- file); the spooler's answer is not awaited.
ShellResult printWithDesktop(const QString &file, const QString &folder);
// Starts a program with its arguments, each passed as it is, never through a shell.
// False, with the reason in error, when it cannot be started.
bool startProgram(const QString &program, const QStringList &arguments, const QString &folder,
                  QString *error);

// The full path of the first of these programs found on the PATH, or an empty string.
QString findProgram(const QStringList &names);

// Whether the file is a program the system itself can start: an ELF executable with the exec
// bit. A script or a data file is never started directly (FAT and NTFS sticks mark every file
// executable).
bool isNativeProgram(const QString &path);

} // namespace platform
