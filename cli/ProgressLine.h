#pragma once

#include <QString>

// What a transfer from the command line shows on the standard error: on a terminal one line,
// redrawn in place as the status changes; otherwise a plain line for each new status; nothing
// when quiet. Messages get lines of their own, the progress line ended first.
class ProgressLine
{
public:
    explicit ProgressLine(bool quiet);
    ProgressLine(bool quiet, bool terminal);

    void show(const QString &status);
    // A message, shown even when quiet.
    void print(const QString &message);
    // Ends the progress line, so what follows starts on a line of its own.
    void end();

private:
    bool m_quiet;
    bool m_terminal;
    bool m_open = false; // the terminal's cursor stands at the end of the progress line
    QString m_shown;
};
