// How long the user waits after clicking a folder, for folders of 1 000, 10 000 and 100 000
// files of mixed types: until the first rows are painted, until the list is complete (all
// files listed and sorted, the current file set), and the longest time the window's thread went
// without a timer tick meanwhile. Beside it, in the same run, `ls -l` on the same folder, and
// the memory the listing took.
#include "BenchFolders.h"
#include "ProcessMemory.h"
#include "browser/FileBrowser.h"
#include "browser/FileList.h"
#include "browser/FolderTree.h"
#include "core/Config.h"
#include "core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

QString loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll()).section(' ', 0, 2)
                                          : QString();
}

double residentMegabytes()
{
    return residentKiB() * 1024.0 / 1e6;
}

// The best of three runs of `ls -l` on the folder, its output thrown away.
double lsMilliseconds(const QString &folder)
{
    double best = 1e12;
    for (int run = 0; run < 3; ++run) {
        QProcess ls;
        ls.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        ls.start(QStringLiteral("ls"), {QStringLiteral("-l"), QStringLiteral("--"), folder});
        ls.waitForFinished(-1);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// The listing's folders, made once and kept between runs: a million files take minutes to make.
QString listingRoot()
{
    QString root = benchCacheFolder() + QStringLiteral("/listing");
    QDir().mkpath(root);
    return root;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first paint of the list's view that shows rows, after start().
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *viewport, const FileListModel *model) : m_model(model)
    {
        viewport->installEventFilter(this);
    }
    void start()
    {
        m_painted = -1;
        m_timer.start();
    }
    double firstRowsMs() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_painted < 0 && m_model->rowCount() > 0)
            m_painted = m_timer.nsecsElapsed() / 1e6;
        return QObject::eventFilter(watched, event);
    }

private:
    const FileListModel *m_model;
    QElapsedTimer m_timer;
    double m_painted = -1;
};

// The longest time the window's thread went without a tick of a 1 ms timer.
class TickWatch
{
public:
    TickWatch()
    {
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(1);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.nsecsElapsed() / 1e6);
            m_sinceTick.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_sinceTick.start();
        m_ticks.start();
    }
    double stop()
    {
        m_ticks.stop();
        return std::max(m_longest, m_sinceTick.nsecsElapsed() / 1e6);
    }

private:
    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    double m_longest = 0;
};

void waitUntilListed(FileBrowser &browser)
{
    QEventLoop loop;
    QObject::connect(&browser, &FileBrowser::listingFinished, &loop, &QEventLoop::quit);
    loop.exec();
}

void waitUntilIdle(const FileBrowser &browser)
{
    while (browser.isListing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The second argument is the view mode the list shows the files in (FileList::ViewMode).
void BM_NodeClick(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const int viewMode = static_cast<int>(state.range(1));
    const QString folder = listingRoot() + QStringLiteral("/files%1").arg(count);
    makeMixedFolder(folder, count);
    const QString startFolder = listingRoot() + QStringLiteral("/start");
    makeMixedFolder(startFolder, 40);

    FolderTree tree;
    FileList list;
    FileBrowser browser(&tree, &list);
    browser.setVolumeSource([] {
        platform::Volume volume;
        volume.rootPath = listingRoot();
        volume.type = platform::DriveType::Fixed;
        volume.ready = true;
        return QList<platform::Volume>{volume};
    });
    tree.resize(300, 600);
    list.resize(700, 600);
    list.setViewMode(viewMode);
    tree.show();
    list.show();
    browser.LoadDriveTree();
    waitUntilIdle(browser);
    QTreeWidgetItem *node = tree.nodeForKey(PathKey(folder));
    if (!node) {
        state.SkipWithError("no node for the folder");
        return;
    }
    // The first listing pays the one-time costs of file types and icons, as the start-up folder
    // does in the program.
    browser.SetFilePath(startFolder);
    waitUntilIdle(browser);

    PaintWatch paints(list.currentView()->viewport(), list.model());
    TickWatch ticks;
    std::vector<double> complete;
    std::vector<double> firstRows;
    std::vector<double> typed;
    double longestGap = 0;
    const double before = residentMegabytes();
    bool firstRun = true;
    for (auto _ : state) {
        Config::Files.Current.clear();
        QElapsedTimer click;
        click.start();
        paints.start();
        ticks.start();
        browser.NodeClick(node);
        waitUntilListed(browser);
        complete.push_back(click.nsecsElapsed() / 1e6);
        longestGap = std::max(longestGap, ticks.stop());
        while (paints.firstRowsMs() < 0 && click.elapsed() < 5000)
            QCoreApplication::processEvents();
        firstRows.push_back(paints.firstRowsMs());
        waitUntilIdle(browser);
        typed.push_back(click.nsecsElapsed() / 1e6);
        if (firstRun) {
            state.counters["rss_growth_MB"] = residentMegabytes() - before;
            state.counters["growth_bytes_a_file"] = (residentMegabytes() - before) * 1e6 / count;
            firstRun = false;
        }
        if (list.model()->rowCount() != count || Config::Files.Current.isEmpty())
            state.SkipWithError("listing incomplete");
    }
    const double ls = lsMilliseconds(folder);
    state.counters["files"] = count;
    state.counters["listed_ms"] = median(complete);
    state.counters["complete_typed_ms"] = median(typed);
    state.counters["ls_l_ms"] = ls;
    state.counters["ratio_to_ls_l"] = median(typed) / ls;
    state.counters["first_rows_ms"] = median(firstRows);
    state.counters["max_ui_gap_ms"] = longestGap;
    state.counters["rss_total_MB"] = residentMegabytes();
    state.SetLabel(("load " + loadAverage()).toStdString());
}

// A click on each of the four headers of a list of that many files, until the sorted list is
// painted; and the longest time the window's thread went without a timer tick meanwhile. With
// the second argument 1, every click comes to a list just listed in size order, whose names'
// order the list has not seen yet (the costliest sort).
void BM_HeaderClick(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const bool listedBySize = state.range(1) != 0;
    static const QString types[] = {QStringLiteral("plain text document"),
                                    QStringLiteral("CSV document"), QStringLiteral("PNG image"),
                                    QStringLiteral("unknown"), QStringLiteral("shell script")};
    std::vector<FileEntry> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        FileEntry &entry = entries[static_cast<size_t>(i)];
        // Spread, so that no column's order is the listing's.
        const int spread = static_cast<int>((i * 7919LL) % count);
        entry.name = QStringLiteral("Data file %1.txt").arg(spread, 7, 10, QLatin1Char('0'));
        entry.folder = QStringLiteral("/data");
        entry.size = (spread * 31LL) % 100000;
        entry.modifiedMsecs = 1700000000000LL + (spread * 977LL) % 1000000000LL;
        entry.typeName = types[spread % 5];
    }
    FileList list;
    list.resize(700, 600);
    list.show();
    browser::SortState bySize;
    bySize.column = browser::SortSizeColumn;
    if (listedBySize)
        list.model()->setSortState(bySize);
    list.model()->mergeEntries(std::move(entries), false);
    std::vector<FileEntry> listed;
    if (listedBySize) {
        for (int row = 0; row < count; ++row)
            listed.push_back(list.model()->entry(row));
    }
    QCoreApplication::processEvents();

    PaintWatch paints(list.detailView()->viewport(), list.model());
    TickWatch ticks;
    std::vector<double> shown;
    double longestGap = 0;
    int section = 1;
    for (auto _ : state) {
        if (listedBySize) {
            list.model()->clear();
            list.model()->setSortState(bySize);
            list.model()->mergeEntries(listed, true);
            QCoreApplication::processEvents();
            section = 2;
        }
        QElapsedTimer click;
        click.start();
        ticks.start();
        list.headerClicked(section);
        while (list.model()->isSorting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        paints.start();
        list.detailView()->viewport()->update();
        while (paints.firstRowsMs() < 0 && click.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        shown.push_back(click.nsecsElapsed() / 1e6);
        longestGap = std::max(longestGap, ticks.stop());
        section = section % 4 + 1;
        if (section == 4)
            section = 0;
    }
    state.counters["rows"] = count;
    state.counters["sorted_shown_ms"] = median(shown);
    state.counters["max_ui_gap_ms"] = longestGap;
}

BENCHMARK(BM_HeaderClick)
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

BENCHMARK(BM_NodeClick)
    ->Args({1000, FileList::Details})
    ->Args({10000, FileList::Details})
    ->Args({100000, FileList::Details})
    ->Args({100000, FileList::ListView})
    ->Args({1000000, FileList::Details})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
