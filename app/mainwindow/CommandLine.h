#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks of the program when it asks for more than a run: a text to print
// and the exit code to end with, with no window opened and the settings untouched.
struct CommandLineAnswer
{
    QString text;
    bool isError = false; // printed on the standard error
    int exitCode = 0;
};

// Before the window system starts, so they work without a display: --help (or -h) and
// --version. The arguments come without the program's name.
std::optional<CommandLineAnswer> AnswerFirstOptions(const QStringList &arguments);

// Once the window system has taken its own options (-platform, -style, ...), whatever is left
// is unknown to the program: said, with exit code 2.
std::optional<CommandLineAnswer> AnswerUnknownOptions(const QStringList &arguments);

// Prints the answer's text and returns its exit code.
int PrintAnswer(const CommandLineAnswer &answer);
