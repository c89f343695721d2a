// Transfer History with a long record: the time from opening the window until every line is in
// its table, and until every file is checked, for records of 5 000 and 50 000 lines naming files
// that are gone. Time that grows with the length, not its square, shows as a tenfold figure
// beside the shorter record's of the same run. The longest the event loop went without a turn
// meanwhile is how long the window could not answer.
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

void BM_HistoryOfMissingFiles(benchmark::State &state)
{
    const int lines = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir folder;
        const TransferRecord record(folder.filePath(QStringLiteral("transfers.log")));
        writeRecord(record, lines);
        const Clock::time_point start = Clock::now();
        frmTransferHistory history(record, nullptr, nullptr);
        history.show();
        const QAbstractItemModel *table =
            history.findChild<QTableView *>(QStringLiteral("tblHistory"))->model();
        double filled = 0;
        QEventLoop loop;
        QObject::connect(table, &QAbstractItemModel::rowsInserted, &loop, [&] {
            if (table->rowCount() == lines)
                filled = secondsSince(start);
        });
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

} // namespace

BENCHMARK(BM_HistoryOfMissingFiles)
    ->ArgName("lines")
    ->Arg(5000)
    ->Arg(50000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
