#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// How a run of the program ends, for a script to branch on. --help and the README list them.
enum class ExitCode : int {
    Complete = 0,
    SettingsUnreadable = 1, // the program's end after a fatal error (FatalError)
    Usage = 2,
    AbortedByAnalyzer = 3,
    AbortedByUser = 4,
    TimedOut = 5,
    LineLost = 6,
    PortUnavailable = 7,
    ErrorLog = 8,
    FileError = 9,
    LeftAtOnce = 130, // a second Ctrl+C: 128 and the signal's number, as a shell counts it
};

// What the command line asks of the program when it asks for more than a run: a text to print
// and the exit code to end with, with no window opened and the settings untouched.
struct CommandLineAnswer
{
    QString text;
    bool isError = false; // printed on the standard error
    int exitCode = 0;
};

// The options of receive and send. Each one given replaces the stored setting for this run only.
struct TransferOptions
{
    std::optional<qint32> model; // AnalyzerModel
    std::optional<int> port;     // 1 = COM1
    QString device;              // a device given instead of a COM number, or ""
    std::optional<qint32> baud;
    std::optional<bool> compat;
    bool quiet = false;
    bool force = false;
};

// What the arguments ask for.
struct CommandRequest
{
    enum class Command { Window, Answer, Receive, Send, Ports, Kinds };
    Command command = Command::Window;
    CommandLineAnswer answer; // Answer: the help, the version or what is wrong
    QString kind;             // Receive: the kind as typed
    QString file;             // Receive: where to save ("-": the standard output); Send: what
    TransferOptions options;
};

// Reads the arguments (without the program's name) before anything else starts, so that every
// answer and every error comes without a display. The window is asked for when there is no
// argument or only the window system's own (-platform, -style, ...); any other argument that is
// not a command is an unknown option. File names are carried as NativeName gives them.
CommandRequest ReadCommandLine(const QStringList &arguments);

// The control code that asks the model for a kind: its name as the menus show it or as the Save
// dialog's title names it, in any case, or its control code in decimal. Nothing when the model
// has no such kind.
std::optional<quint8> KindCode(qint32 model, const QString &kind);

// Prints the answer's text and returns its exit code; a text that cannot be written whole is
// reported on the standard error and ends with ExitCode::FileError.
int PrintAnswer(const CommandLineAnswer &answer);

// Writes all of bytes to the descriptor; false with errno set when it could not.
bool WriteAll(int descriptor, const QByteArray &bytes);
