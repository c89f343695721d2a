// Transfer speed, CPU use and memory of the program against the simulated analyzer on a
// pseudo-terminal, each figure beside a raw copy of the same bytes through the same kind of
// line in the same run. Paced runs let the analyzer talk (and listen) at a real line rate;
// unpaced runs move bytes as fast as the pseudo-terminal takes them, the program's port set to
// a rate far above any line's, since a send keeps to the rate it is set to.
#include "ProcessMemory.h"
#include "RawLine.h"

#include "core/Config.h"
#include "platform/Prompt.h"
#include "support/SimulatedAnalyzer.h"
#include "transfer/TransferController.h"
#include "transfer/TransferState.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kLoggedDataCode = 4; // the KEL analyzer's logged data
constexpr int kGapMs = 100;         // the analyzer's quiet time that ends a file from the PC
constexpr qint64 kMiB = 1024 * 1024;
constexpr int kWindowWidth = 533; // the main window's width at its first start, 8000 twips
// A paced transfer costs either side only milliseconds, from one run to the next noisy: its
// figures are the median of this many rounds, the raw copy and the program taking turns.
constexpr int kSendRounds = 3;
// The rate the program's port is set to for an unpaced run.
constexpr int kUnpacedRate = 100000000;
constexpr qint64 kSendWindow = 64; // the send's window outside compatibility mode

double secondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double>(end - start).count();
}

// Answers the Save dialog with one path and notes when it was asked: the receive is over then.
class BenchPrompt : public platform::Prompt
{
public:
    BenchPrompt() { platform::setPrompt(this); }
    ~BenchPrompt() override { platform::setPrompt(nullptr); }

    platform::Answer ask(const platform::MessageRequest &request) override
    {
        messages << request.text;
        return platform::Answer::Ok;
    }
    std::optional<QString> saveFile(const platform::SaveFileRequest &) override
    {
        saveAsked = Clock::now();
        return target;
    }
    std::optional<QString> openFile(const platform::OpenFileRequest &) override
    {
        return std::nullopt;
    }

    QString target;
    Clock::time_point saveAsked;
    QStringList messages;
};

// Data of the given size with no protocol byte in it.
void writeData(const QString &path, qint64 size)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(int(kMiB), Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char('0' + i % 64);
    for (qint64 left = size; left > 0; left -= block.size())
        file.write(block.constData(), qMin<qint64>(left, block.size()));
}

// One run's folders, the analyzer, the controller and the window parts it reports to.
class Bench
{
public:
    Bench(qint64 bytes, int baud, qint32 model = KelAnalyzer, const QStringList &more = {})
        : m_bytes(bytes), m_controller(timings())
    {
        qputenv("TEMP", QFile::encodeName(m_temp.path()));
        writeData(m_data.filePath(QStringLiteral("LoggedData")), bytes);
        m_sendFile = m_data.filePath(QStringLiteral("send.txt"));
        writeData(m_sendFile, bytes);
        QStringList options{QStringLiteral("--model"),
                            model == KelAnalyzer ? QStringLiteral("kel") : QStringLiteral("dax"),
                            QStringLiteral("--data"),
                            m_data.path(),
                            QStringLiteral("--store"),
                            m_temp.path(),
                            QStringLiteral("--gap"),
                            QString::number(kGapMs)};
        if (baud > 0)
            options << QStringLiteral("--baud") << QString::number(baud);
        m_line = m_analyzer.start(options + more);

        Config::Serial.Analyzer = model;
        Config::Serial.Models[static_cast<std::size_t>(model)] = {
            1, QString::number(baud > 0 ? baud : kUnpacedRate)};
        Config::Serial.PortDevices[0] = m_line;
        m_controller.setSelectedFolder([this] { return m_temp.path(); });
        m_controller.setSelectedFile([] { return QString(); });
        m_controller.setFilePathHandler([](const QString &) {});
        m_controller.setRecord(TransferRecord(m_temp.filePath(QStringLiteral("transfers.log"))));
        showWindowParts();
        // Painted once before any figure is taken: the first paint loads fonts, which is no
        // part of a transfer.
        QCoreApplication::processEvents();
        m_controller.InitCommX();
        m_prompt.target = m_temp.filePath(QStringLiteral("received.txt"));
    }

    ~Bench() { m_controller.ShutDown(); }

    bool ready() const { return !m_line.isEmpty(); }
    qint64 bytes() const { return m_bytes; }

    LineFigures rawReceive() { return ::rawReceive(m_line, kLoggedDataCode); }
    LineFigures rawSend(qint64 window) { return ::rawSend(m_line, m_sendFile, kGapMs, window); }

    // The program receives the logged data; the line is busy from the request to the end byte.
    LineFigures programReceive()
    {
        const double cpuStart = processCpuSeconds();
        const Clock::time_point start = Clock::now();
        m_controller.RxStart(quint8(kLoggedDataCode));
        waitForEnd();
        LineFigures figures;
        figures.bytes = QFileInfo(m_prompt.target).size();
        figures.seconds = secondsBetween(start, m_prompt.saveAsked) - timings().openPauseMs / 1e3;
        figures.cpuSeconds = processCpuSeconds() - cpuStart;
        return figures;
    }

    // The program sends the file; the line is busy from the announce byte to the file's end.
    LineFigures programSend(bool compat)
    {
        Config::Serial.Compat = compat;
        const double cpuStart = processCpuSeconds();
        const Clock::time_point start = Clock::now();
        m_controller.TxStart(m_sendFile);
        waitForEnd();
        LineFigures figures;
        figures.bytes = m_bytes;
        figures.seconds =
            secondsBetween(start, Clock::now()) - kGapMs / 1e3 - timings().announcePauseMs / 1e3;
        figures.cpuSeconds = processCpuSeconds() - cpuStart;
        return figures;
    }

    QString analyzerSaw(const QString &prefix) { return m_analyzer.waitForLine(prefix, 60000); }
    void forgetAnalyzerOutput() { m_analyzer.forgetOutput(); }
    // Where the next receive is saved.
    void saveAs(const QString &name) { m_prompt.target = m_temp.filePath(name); }
    QString analyzerOutput() { return m_analyzer.output(); }
    TransferController &controller() { return m_controller; }
    QStringList messages() const { return m_prompt.messages; }

private:
    // The parts of the main window a transfer reports to, as it has them: a progress bar with
    // no text as wide as the window, above the status bar's plain label, each placed by hand.
    void showWindowParts()
    {
        auto *progress = new QProgressBar(&m_window);
        progress->setTextVisible(false);
        progress->setRange(0, 100);
        progress->setValue(0);
        auto *statusBar = new QStatusBar(&m_window);
        auto *status = new QLabel(QStringLiteral("Idle"), statusBar);
        status->setTextFormat(Qt::PlainText);
        statusBar->addWidget(status, 1);
        QObject::connect(&m_controller, &TransferController::statusText, status, &QLabel::setText);
        QObject::connect(&m_controller, &TransferController::progressChanged, progress,
                         &QProgressBar::setValue);
        const int progressHeight = progress->sizeHint().height();
        const int statusHeight = statusBar->sizeHint().height();
        progress->setGeometry(0, 0, kWindowWidth, progressHeight);
        statusBar->setGeometry(0, progressHeight, kWindowWidth, statusHeight);
        m_window.resize(kWindowWidth, progressHeight + statusHeight);
        m_window.show();
    }

    static TransferTimings timings()
    {
        TransferTimings shortPauses;
        shortPauses.openPauseMs = 20;
        shortPauses.announcePauseMs = 20;
        return shortPauses;
    }

    void waitForEnd()
    {
        QEventLoop loop;
        QObject::connect(&m_controller, &TransferController::transferEnded, &loop,
                         &QEventLoop::quit);
        // A timer of its own, gone with the wait: a single shot would stay queued for minutes.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(600000);
        loop.exec();
    }

    qint64 m_bytes;
    QTemporaryDir m_data;
    QTemporaryDir m_temp;
    QString m_sendFile;
    SimulatedAnalyzer m_analyzer;
    QString m_line;
    BenchPrompt m_prompt;
    TransferController m_controller;
    QWidget m_window;
};

double cpuPercent(const LineFigures &figures)
{
    return 100.0 * figures.cpuSeconds / figures.seconds;
}

LineFigures medianByCpu(std::vector<LineFigures> runs)
{
    std::sort(runs.begin(), runs.end(), [](const LineFigures &a, const LineFigures &b) {
        return a.cpuSeconds < b.cpuSeconds;
    });
    return runs[runs.size() / 2];
}

// The figures of one run side by side: the program's, then the raw copy's, and the program's
// CPU as a multiple of the raw copy's.
void report(benchmark::State &state, const LineFigures &program, const LineFigures &raw, int baud)
{
    state.SetIterationTime(program.seconds);
    state.SetBytesProcessed(program.bytes);
    state.counters["raw_bytes_per_second"] = double(raw.bytes) / raw.seconds;
    state.counters["cpu_pct"] = cpuPercent(program);
    state.counters["raw_cpu_pct"] = cpuPercent(raw);
    state.counters["cpu_x_raw"] = cpuPercent(program) / cpuPercent(raw);
    // The whole run's CPU: on a pseudo-terminal, which takes a whole file at once, a paced send
    // costs both sides little beyond starting and ending.
    state.counters["cpu_ms"] = program.cpuSeconds * 1e3;
    state.counters["raw_cpu_ms"] = raw.cpuSeconds * 1e3;
    if (baud > 0) {
        const double lineRate = baud / 9.0; // the KEL analyzer's 7 data bits: 9 bits a byte
        state.counters["line_rate_pct"] =
            100.0 * double(program.bytes) / program.seconds / lineRate;
        state.counters["raw_line_rate_pct"] = 100.0 * double(raw.bytes) / raw.seconds / lineRate;
    }
}

// About eight seconds of data at the line rate, or the given size unpaced.
qint64 sizeFor(int baud, qint64 unpacedBytes)
{
    return baud > 0 ? qint64(baud) / 10 * 8 : unpacedBytes;
}

void BM_Receive(benchmark::State &state)
{
    const int baud = int(state.range(0));
    for (auto _ : state) {
        Bench bench(sizeFor(baud, 64 * kMiB), baud);
        if (!bench.ready()) {
            state.SkipWithError("the simulated analyzer did not start");
            return;
        }
        // The raw copy and the program take turns, as for a send.
        std::vector<LineFigures> raws;
        std::vector<LineFigures> programs;
        for (int round = 0; round < (baud > 0 ? kSendRounds : 1); ++round) {
            raws.push_back(bench.rawReceive());
            programs.push_back(bench.programReceive());
            if (programs.back().bytes != bench.bytes() || raws.back().bytes != bench.bytes()) {
                state.SkipWithError("bytes were lost");
                return;
            }
        }
        report(state, medianByCpu(programs), medianByCpu(raws), baud);
    }
}

void BM_Send(benchmark::State &state)
{
    const int baud = int(state.range(0));
    const bool compat = state.range(1) != 0;
    for (auto _ : state) {
        Bench bench(sizeFor(baud, compat ? 256 * 1024 : 16 * kMiB), baud);
        if (!bench.ready()) {
            state.SkipWithError("the simulated analyzer did not start");
            return;
        }
        // A copy in 64 KiB blocks is the floor beside the two.
        const LineFigures blocks = bench.rawSend(0);
        bench.analyzerSaw(QStringLiteral("received "));
        // The raw copy keeps the program's queue limit, so both make the same writes.
        std::vector<LineFigures> raws;
        std::vector<LineFigures> programs;
        for (int round = 0; round < (baud > 0 ? kSendRounds : 1); ++round) {
            raws.push_back(bench.rawSend(compat ? 1 : 64));
            bench.analyzerSaw(QStringLiteral("received "));
            programs.push_back(bench.programSend(compat));
            const QString stored = bench.analyzerSaw(QStringLiteral("received "));
            if (!stored.startsWith(QStringLiteral("received %1 ").arg(bench.bytes()))) {
                state.SkipWithError("the analyzer did not get the whole file");
                return;
            }
        }
        report(state, medianByCpu(programs), medianByCpu(raws), baud);
        state.counters["block_cpu_pct"] = cpuPercent(blocks);
    }
}

// What the bar shows of a send beside what the analyzer has read off the line at that moment,
// at every progress update, on a line paced by the analyzer: the count the bar is drawn from,
// and the bar's whole percent (which stands for its range of bytes), each as the most bytes
// either is away from the analyzer's count. The bound is the window plus 10 ms of line time.
void BM_SendProgress(benchmark::State &state)
{
    const int baud = int(state.range(0));
    const double lineBytesPerSecond = baud / 10.0;
    for (auto _ : state) {
        Bench bench(sizeFor(baud, 0), baud, DaxAnalyzer, {QStringLiteral("--tell-received")});
        if (!bench.ready()) {
            state.SkipWithError("the simulated analyzer did not start");
            return;
        }
        struct Update
        {
            qint64 ns;
            qint64 count;
            int percent;
        };
        std::vector<Update> updates;
        QObject::connect(&bench.controller(), &TransferController::progressChanged,
                         [&updates](int percent) {
                             if (Transfer::TransferMode != TransferState::Sending)
                                 return;
                             const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 Clock::now().time_since_epoch());
                             updates.push_back({now.count(), Transfer::TxFile.Count, percent});
                         });
        const LineFigures program = bench.programSend(false);
        const QString stored = bench.analyzerSaw(QStringLiteral("received "));
        if (!stored.startsWith(QStringLiteral("received %1 ").arg(bench.bytes()))) {
            state.SkipWithError("the analyzer did not get the whole file");
            return;
        }
        // The analyzer's count of the file's bytes after each of its reads.
        std::vector<std::pair<qint64, qint64>> reads;
        const QStringList lines = bench.analyzerOutput().split(QLatin1Char('\n'));
        for (const QString &line : lines)
            if (line.startsWith(QStringLiteral("got ")))
                reads.emplace_back(line.section(' ', 2, 2).toLongLong(),
                                   line.section(' ', 1, 1).toLongLong());
        qint64 countGap = 0;
        qint64 barGap = 0;
        for (const Update &update : updates) {
            const auto after =
                std::upper_bound(reads.begin(), reads.end(), update.ns,
                                 [](qint64 ns, const auto &read) { return ns < read.first; });
            const qint64 has = after == reads.begin() ? 0 : std::prev(after)->second;
            countGap = std::max(countGap, qAbs(update.count - has));
            const qint64 barFrom = bench.bytes() * update.percent / 100;
            const qint64 barTo = bench.bytes() * (update.percent + 1) / 100;
            barGap = std::max(barGap, has < barFrom ? barFrom - has
                                      : has > barTo ? has - barTo
                                                    : qint64(0));
        }
        state.SetIterationTime(program.seconds);
        state.SetBytesProcessed(program.bytes);
        state.counters["updates"] = double(updates.size());
        state.counters["bound_bytes"] = double(kSendWindow) + lineBytesPerSecond / 100.0;
        state.counters["count_gap_bytes"] = double(countGap);
        state.counters["bar_gap_bytes"] = double(barGap);
        state.counters["one_percent_bytes"] = double(bench.bytes()) / 100.0;
        state.counters["line_rate_pct"] =
            100.0 * double(program.bytes) / program.seconds / lineBytesPerSecond;
    }
}

// How much the process grows while a 64 MiB file is received or sent, beside the growth the
// same figure shows for 64 MiB the bench itself takes and touches: proof that it can move.
void BM_Memory(benchmark::State &state)
{
    const bool sending = state.range(0) != 0;
    for (auto _ : state) {
        Bench bench(64 * kMiB, 0);
        if (!bench.ready()) {
            state.SkipWithError("the simulated analyzer did not start");
            return;
        }
        resetPeakResident();
        const qint64 before = residentKiB();
        const LineFigures program = sending ? bench.programSend(false) : bench.programReceive();
        state.SetIterationTime(program.seconds);
        state.SetBytesProcessed(program.bytes);
        state.counters["growth_MB"] = double(peakResidentKiB() - before) / 1024.0;

        resetPeakResident();
        const qint64 controlBefore = residentKiB();
        {
            QByteArray ballast(int(64 * kMiB), 'x');
            benchmark::DoNotOptimize(ballast.data());
        }
        state.counters["control_64MiB_growth_MB"] =
            double(peakResidentKiB() - controlBefore) / 1024.0;
    }
}

// Whether one process keeps growing over many transfers: a few hundred small receives and sends
// in turn, each receive saved under a name of its own. The growth a transfer after the first
// ones stands beside the same run's growth a transfer over the first ones, which holds what is
// made once (buffers, fonts, the first record line).
void BM_ManyTransfers(benchmark::State &state)
{
    constexpr int kFirst = 20;
    const int transfers = int(state.range(0));
    for (auto _ : state) {
        Bench bench(4096, 0);
        if (!bench.ready()) {
            state.SkipWithError("the simulated analyzer did not start");
            return;
        }
        TransferGrowth growth(kFirst, transfers);
        const Clock::time_point began = Clock::now();
        for (int transfer = 0; transfer < transfers; ++transfer) {
            if (transfer % 2 == 0) {
                bench.saveAs(QStringLiteral("received-%1.txt").arg(transfer));
                if (bench.programReceive().bytes != bench.bytes()) {
                    state.SkipWithError("bytes were lost");
                    return;
                }
            } else {
                bench.programSend(false);
                bench.analyzerSaw(QStringLiteral("received "));
            }
            // The bench's own notes of the line would grow with the run.
            bench.forgetAnalyzerOutput();
            growth.transferDone(transfer);
        }
        state.SetIterationTime(secondsBetween(began, Clock::now()));
        growth.report(state);
    }
}

} // namespace

BENCHMARK(BM_Receive)
    ->ArgName("baud")
    ->Arg(19200)
    ->Arg(9600)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Send)
    ->ArgNames({"baud", "compat"})
    ->Args({19200, 0})
    ->Args({19200, 1})
    ->Args({9600, 0})
    ->Args({9600, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendProgress)
    ->ArgName("baud")
    ->Arg(9600)
    ->Arg(19200)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memory)->ArgName("send")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_ManyTransfers)
    ->ArgName("transfers")
    ->Arg(400)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
