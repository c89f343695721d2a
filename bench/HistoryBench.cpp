// Transfer History with a long record: the time from opening the window until every line is in
// its table, and until every file is checked, for records of 5 000 and 50 000 lines naming files
// that are gone. Time that grows with the length, not its square, shows as a tenfold figure
// beside the shorter record's of the same run. The longest the event loop went without a turn
// meanwhile is how long the window could not answer. Reading the same record with no window is
// the peer of each.
#include "transfer/TransferHistoryModel.h"
#include "transfer/frmTransferHistory.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A record of that many receives whose files are gone, years of them.
void writeRecord(const TransferRecord &record, int lines)
{
    TransferRecordEntry entry;
    entry.when = QDateTime::currentDateTime().addYears(-3);
    entry.model = QStringLiteral("KEL-500");
    entry.direction = QStringLiteral("receive");
    entry.kind = QStringLiteral("Logged Data");
    entry.port = 1;
    entry.device = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A9XK2B1C-if00-port0");
    entry.bytes = 18234;
    entry.sha256 = QByteArray(64, 'e');
    entry.ending = QStringLiteral("complete");
    QByteArray text;
    for (int line = 0; line < lines; ++line) {
        entry.when = entry.when.addSecs(1800);
        entry.file = QStringLiteral("/media/stick/site data/route %1/logged data.txt").arg(line);
        text += TransferRecord::line(entry);
    }
    QFile file(record.path());
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

// The table filled under its newest-first sort, or sorted by a column first, as a user who clicks
// a heading while it fills.
void fillHistory(benchmark::State &state, std::optional<int> sortColumn)
{
    const int lines = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir folder;
        const TransferRecord record(folder.filePath(QStringLiteral("transfers.log")));
        writeRecord(record, lines);
        const Clock::time_point start = Clock::now();
        frmTransferHistory history(record, nullptr, nullptr);
        history.show();
        auto *view = history.findChild<QTableView *>(QStringLiteral("tblHistory"));
        if (sortColumn)
            view->sortByColumn(*sortColumn, Qt::AscendingOrder);
        const QAbstractItemModel *table = view->model();
        // Until the last rows are in, and in their places.
        double filled = 0;
        QEventLoop loop;
        const auto whenFull = [&] {
            if (table->rowCount() == lines)
                filled = secondsSince(start);
        };
        QObject::connect(table, &QAbstractItemModel::rowsInserted, &loop, whenFull);
        QObject::connect(table, &QAbstractItemModel::layoutChanged, &loop, whenFull);
        QObject::connect(&history, &frmTransferHistory::checkDone, &loop, &QEventLoop::quit);
        // Ticks as often as the loop lets it; a late tick is a window that did not answer.
        QTimer tick;
        Clock::time_point lastTick = Clock::now();
        double longestGap = 0;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            longestGap = std::max(longestGap, secondsSince(lastTick));
            lastTick = Clock::now();
        });
        tick.start(5);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(600000);
        loop.exec();
        state.SetIterationTime(secondsSince(start));
        state.counters["filled_ms"] = filled * 1e3;
        state.counters["rows"] = table->rowCount();
        state.counters["longest_unanswered_ms"] = longestGap * 1e3;
    }
}

void BM_HistoryOfMissingFiles(benchmark::State &state)
{
    fillHistory(state, std::nullopt);
}

// The folders "route 0", "route 1", "route 10"... interleave the batches.
void BM_HistoryOfMissingFilesByFolder(benchmark::State &state)
{
    fillHistory(state, TransferHistoryModel::Folder);
}

// The peer: reading and parsing the same record, with no window, which filling the table cannot
// beat.
void BM_ReadRecord(benchmark::State &state)
{
    const int lines = int(state.range(0));
    QTemporaryDir folder;
    const TransferRecord record(folder.filePath(QStringLiteral("transfers.log")));
    writeRecord(record, lines);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const QList<TransferRecordEntry> entries = record.read();
        state.SetIterationTime(secondsSince(start));
        state.counters["rows"] = double(entries.size());
    }
}

} // namespace

BENCHMARK(BM_ReadRecord)
    ->ArgName("lines")
    ->Arg(5000)
    ->Arg(50000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryOfMissingFiles)
    ->ArgName("lines")
    ->Arg(5000)
    ->Arg(50000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryOfMissingFilesByFolder)
    ->ArgName("lines")
    ->Arg(5000)
    ->Arg(50000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
