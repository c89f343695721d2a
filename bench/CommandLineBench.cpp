// Transfers from the command line: the program run as a script runs it, receiving and sending
// 4 MiB unpaced against the simulated analyzer, beside a plain reader and writer on the same
// pseudo-terminal in the same run. The program's figures are of its whole run (start, settings,
// the pause before its request or announce, the transfer, the end); the line figures leave out
// the pause the protocol asks for, which the plain copy does not make.
#include "RawLine.h"

#include "support/SimulatedAnalyzer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr qint64 kBytes = 4 * 1024 * 1024;
constexpr int kGapMs = 100;
constexpr double kOpenPauseSeconds = 0.5;      // the program's pause before a request
constexpr double kAnnouncePauseSeconds = 0.25; // and before announcing a file
// Far above what a pseudo-terminal moves: the program holds a send to the rate it is given,
// and here only the pseudo-terminal is to hold it, as it holds the plain writer.
const QString kUnpacedBaud = QStringLiteral("1000000000");

void writeData(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char('0' + i % 64);
    for (qint64 left = kBytes; left > 0; left -= block.size())
        file.write(block.constData(), qMin<qint64>(left, block.size()));
}

double childCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class Bench
{
public:
    Bench()
    {
        writeData(m_data.filePath(QStringLiteral("LoggedData")));
        m_sendFile = m_data.filePath(QStringLiteral("send.txt"));
        writeData(m_sendFile);
        m_line =
            m_analyzer.start({QStringLiteral("--model"), QStringLiteral("kel"),
                              QStringLiteral("--data"), m_data.path(), QStringLiteral("--store"),
                              m_home.path(), QStringLiteral("--gap"), QString::number(kGapMs)});
    }

    bool ready() const { return !m_line.isEmpty(); }
    QString line() const { return m_line; }
    QString sendFile() const { return m_sendFile; }
    QString received() const { return m_home.filePath(QStringLiteral("received.txt")); }
    QString analyzerSaw(const QString &prefix) { return m_analyzer.waitForLine(prefix, 60000); }

    // The whole run of the program with those arguments, in folders of its own, and whether it
    // ended with 0.
    bool runProgram(const QStringList &arguments, LineFigures &figures)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(variable));
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TEMP"})
            environment.insert(QLatin1String(variable), m_home.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        const double cpuStart = childCpuSeconds();
        const Clock::time_point start = Clock::now();
        program.start(QStringLiteral(KZ_PROGRAM),
                      arguments + QStringList{QStringLiteral("--model"), QStringLiteral("kel"),
                                              QStringLiteral("--port"), m_line,
                                              QStringLiteral("--baud"), kUnpacedBaud,
                                              QStringLiteral("--no-compat"),
                                              QStringLiteral("--quiet")});
        const bool ended = program.waitForFinished(600000);
        figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        figures.cpuSeconds = childCpuSeconds() - cpuStart;
        return ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

private:
    QTemporaryDir m_data;
    QTemporaryDir m_home;
    QString m_sendFile;
    SimulatedAnalyzer m_analyzer;
    QString m_line;
};

void report(benchmark::State &state, const LineFigures &program, double pauseSeconds,
            const LineFigures &raw)
{
    const double lineSeconds = program.seconds - pauseSeconds;
    state.SetIterationTime(program.seconds);
    state.SetBytesProcessed(program.bytes);
    state.counters["line_s"] = lineSeconds;
    state.counters["raw_s"] = raw.seconds;
    state.counters["line_x_raw"] = lineSeconds / raw.seconds;
    state.counters["cpu_ms"] = program.cpuSeconds * 1e3;
    state.counters["raw_cpu_ms"] = raw.cpuSeconds * 1e3;
}

void BM_CommandLineReceive(benchmark::State &state)
{
    for (auto _ : state) {
        Bench bench;
        if (!bench.ready()) {
            state.SkipWithError("the simulated analyzer did not start");
            return;
        }
        const LineFigures raw = rawReceive(bench.line(), 4);
        LineFigures program;
        const bool complete = bench.runProgram({QStringLiteral("receive"), QStringLiteral("4"),
                                                QStringLiteral("-o"), bench.received()},
                                               program);
        program.bytes = QFileInfo(bench.received()).size();
        if (!complete || program.bytes != kBytes || raw.bytes != kBytes) {
            state.SkipWithError("bytes were lost");
            return;
        }
        report(state, program, kOpenPauseSeconds, raw);
    }
}

void BM_CommandLineSend(benchmark::State &state)
{
    for (auto _ : state) {
        Bench bench;
        if (!bench.ready()) {
            state.SkipWithError("the simulated analyzer did not start");
            return;
        }
        // The plain writer keeps the program's window of 64 bytes, so both make the same writes.
        const LineFigures raw = rawSend(bench.line(), bench.sendFile(), kGapMs, 64);
        bench.analyzerSaw(QStringLiteral("received "));
        LineFigures program;
        const bool complete = bench.runProgram({QStringLiteral("send"), bench.sendFile()}, program);
        program.bytes = kBytes;
        const QString stored = bench.analyzerSaw(QStringLiteral("received "));
        if (!complete || !stored.startsWith(QStringLiteral("received %1 ").arg(kBytes))) {
            state.SkipWithError("the analyzer did not get the whole file");
            return;
        }
        // The analyzer's 1Ah comes a gap after the last byte; the plain writer's figure leaves
        // that gap out too.
        report(state, program, kAnnouncePauseSeconds + kGapMs / 1000.0, raw);
    }
}

} // namespace

BENCHMARK(BM_CommandLineReceive)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandLineSend)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
