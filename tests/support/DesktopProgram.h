#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How long a window may take to be shown on a private X server with a window manager: a loaded
// machine can take seconds, and a passing test waits no longer than the window takes.
constexpr int kExposeMs = 15000;

// What a desktop program (xclip, gio, trash-cli) did with a request: the judges of what we hand
// to the desktop.
struct ProgramRun
{
    bool finished = false; // started, and ended within the time allowed
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs program with arguments and input on its standard input, with this process's event loop
// running meanwhile, so the program can talk to us (ask for our clipboard, say).
ProgramRun runProgram(const QString &program, const QStringList &arguments,
                      const QByteArray &input = {}, int timeoutMs = 20000);

// What a desktop tool (xprop, xdotool) printed, as text.
QString outputOf(const QString &program, const QStringList &arguments);
