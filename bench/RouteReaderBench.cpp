// Opening a route template file: the largest file a template can be read, beside a 50 MB file
// and one with a 10 MB line that are refused unread, beside reading such a file whole; and the
// reader's time per byte as the text grows, which stays flat when reading is linear.
#include "core/FileSystem.h"
#include "route/RouteTemplateFile.h"
#include "route/RouteTemplateReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// A template at the limits: 15 fields (the tag 15 wide, the others 25), 8 lists of 16 items and
// 6 display rows, written as the wizard writes it; then empty lines, which the reader passes.
QByteArray largestTemplate(qsizetype trailingLines = 0)
{
    route::TemplateContents contents;
    contents.runId = QStringLiteral("ABCD");
    for (int slot = 0; slot < route::kSlotCount; ++slot) {
        const QString type = slot == 0   ? QStringLiteral("Tag")
                             : slot <= 6 ? QStringLiteral("Pick List")
                                         : QStringLiteral("String");
        contents.fields.push_back({type, QString::number(slot == 0 ? 15 : 25),
                                   QStringLiteral("Field%1").arg(slot, 7, 10, QLatin1Char('0')),
                                   true});
    }
    const QStringList names = route::pickListNamesOf(contents.fields);
    for (const QString &name : names) {
        QStringList items;
        for (int item = 0; item < route::kMaxItems; ++item)
            items << QStringLiteral("Item number %1").arg(item, 4, 10, QLatin1Char('0'));
        contents.pickLists.push_back({name, items});
    }
    for (int row = 0; row < route::kDisplayRowCount; ++row)
        contents.displayRows.push_back({contents.fields.at(0).label, QString::number(row / 2 + 1),
                                        QStringLiteral("1"), QStringLiteral("1"), false});
    QByteArray text = route::FormatTemplate(contents);
    for (qsizetype line = 0; line < trailingLines; ++line)
        text += "\r\n";
    return text;
}

void writeFile(const QString &path, const QByteArray &head, qint64 size, char fill)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(head);
    const QByteArray block(int(kMiB), fill);
    for (qint64 left = size - head.size(); left > 0; left -= block.size())
        file.write(block.constData(), qMin<qint64>(left, block.size()));
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Arg 0: the 50 MB file, arg 1: the file whose second line is 10 MB long.
void BM_RefuseLargeFile(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString large = folder.filePath(QStringLiteral("large.txt"));
    if (state.range(0) == 0)
        writeFile(large, largestTemplate(), 50 * kMiB, '\n');
    else
        writeFile(large, "ROUTE DATABASE\r\n", 10 * kMiB + 16, 'x');
    const QString largest = folder.filePath(QStringLiteral("largest.txt"));
    writeFile(largest, largestTemplate(), largestTemplate().size(), ' ');
    const FileSystem fileSystem;
    bool refused = true;
    bool read = true;
    double largestMs = 0;
    double wholeMs = 0;
    for (auto _ : state) {
        refused = refused && !route::ReadTemplateFile(fileSystem, large).contents;
        state.PauseTiming();
        largestMs = millisecondsOf([&] {
            read = read && route::ReadTemplateFile(fileSystem, largest).contents.has_value();
        });
        wholeMs = millisecondsOf([&] {
            QFile file(large);
            file.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(file.readAll());
        });
        state.ResumeTiming();
    }
    if (!refused || !read)
        state.SkipWithError("the large file was not refused, or the largest template did not read");
    state.counters["largest_template_ms"] = largestMs;
    state.counters["read_whole_file_ms"] = wholeMs;
}
BENCHMARK(BM_RefuseLargeFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The largest template followed by empty lines up to the size read: bytes per second stay the
// same from 16 KB to 64 KB when the reader is linear.
void BM_ReadTemplate(benchmark::State &state)
{
    const qsizetype base = largestTemplate().size();
    const QByteArray text = largestTemplate((state.range(0) - base) / 2);
    bool read = true;
    for (auto _ : state)
        read = read && route::ReadTemplate(text).contents.has_value();
    if (!read)
        state.SkipWithError("the template did not read");
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadTemplate)->Arg(16 * 1024)->Arg(64 * 1024);

} // namespace
