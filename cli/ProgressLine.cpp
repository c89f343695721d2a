#include "ProgressLine.h"

#include "CommandLine.h"

#include <unistd.h>

ProgressLine::ProgressLine(bool quiet) : ProgressLine(quiet, ::isatty(STDERR_FILENO) == 1) {}

ProgressLine::ProgressLine(bool quiet, bool terminal) : m_quiet(quiet), m_terminal(terminal) {}

void ProgressLine::show(const QString &status)
{
    if (m_quiet || status == m_shown)
        return;
    m_shown = status;
    if (!m_terminal) {
        WriteAll(STDERR_FILENO, (status + QLatin1Char('\n')).toLocal8Bit());
        return;
    }
    // Back to the line's start, the new status, and the rest of the old one erased.
    WriteAll(STDERR_FILENO, (QLatin1Char('\r') + status + QStringLiteral("\x1b[K")).toLocal8Bit());
    m_open = true;
}

void ProgressLine::print(const QString &message)
{
    end();
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    WriteAll(STDERR_FILENO, text.toLocal8Bit());
}

void ProgressLine::end()
{
    if (!m_open)
        return;
    WriteAll(STDERR_FILENO, QByteArrayLiteral("\n"));
    m_open = false;
}
