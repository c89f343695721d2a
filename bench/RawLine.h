#pragma once

#include <QString>
#include <QtGlobal>

// The yardstick for every transfer figure: the same bytes moved through the same kind of
// pseudo-terminal by plain reads and writes, with nothing of the program in between.

struct LineFigures
{
    qint64 bytes = 0;
    double seconds = 0;    // wall time the line was busy
    double cpuSeconds = 0; // this process's CPU time meanwhile
};

// This process's CPU time so far.
double processCpuSeconds();

// Requests code and reads the answer up to the analyzer's 1Ah.
LineFigures rawReceive(const QString &line, char code);
// Announces the file with 19h, writes it, and waits for the analyzer's 1Ah, which comes gapMs
// after the last byte; that gap is not counted. With a window, each write tops the line's
// queue up to that many bytes, as the program's send pump does; without, it writes in blocks.
LineFigures rawSend(const QString &line, const QString &file, int gapMs, qint64 window = 0);
