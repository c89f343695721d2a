// How long the user waits after clicking a folder: from the click to the list filled, sorted,
// painted and the current file set, for folders of 1 000, 10 000 and 100 000 files of mixed
// types. Beside it, in the same run, `ls -l` on the same folder, and the memory the listing
// took.
#include "ProcessMemory.h"
#include "app/Config.h"
#include "app/Paths.h"
#include "browser/FileBrowser.h"
#include "browser/FileList.h"
#include "browser/FolderTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// What a technician's folders hold: analyzer data and text mostly, some pictures and
// documents, a few files whose name says nothing, programs and launchers.
QString nameOf(int i)
{
    static const char *const kinds[] = {".txt", ".csv",  ".dat",  ".log", ".xml", ".png",
                                        ".pdf", ".html", ".json", ".ini", ".TXT", ".rte",
                                        ".jpg", ".zip",  ".doc",  ".xls", ".md",  ".cfg"};
    const int kind = i % 20;
    QString stem = QStringLiteral("Data file %1").arg(i, 6, 10, QLatin1Char('0'));
    if (kind == 18)
        return stem; // typed by its content
    if (kind == 19)
        return stem + (i % 40 == 19 ? QStringLiteral(".desktop") : QStringLiteral(".sh"));
    return stem + QLatin1String(kinds[kind]);
}

QByteArray contentOf(int i)
{
    return QByteArray(i % 97, 'a') + "\n";
}

// Makes (once) a folder of count files below the run's temporary folder.
QString folderOf(const QTemporaryDir &root, int count)
{
    QString folder = root.path() + QStringLiteral("/files%1").arg(count);
    if (QDir(folder).exists())
        return folder;
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QLatin1Char('/') + nameOf(i));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(file.fileName()));
        file.write(contentOf(i));
        if (i % 20 == 19)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
    return folder;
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

QTemporaryDir &benchRoot()
{
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/kz-bench-XXXXXX"));
    return root;
}

void BM_NodeClick(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const QString folder = folderOf(benchRoot(), count);

    FolderTree tree;
    FileList list;
    FileBrowser browser(&tree, &list);
    browser.setVolumeSource([] {
        platform::Volume volume;
        volume.rootPath = benchRoot().path();
        volume.type = platform::DriveType::Fixed;
        volume.ready = true;
        return QList<platform::Volume>{volume};
    });
    tree.resize(300, 600);
    list.resize(700, 600);
    tree.show();
    list.show();
    browser.LoadDriveTree();
    QTreeWidgetItem *node = tree.nodeForKey(PathKey(folder));
    if (!node) {
        state.SkipWithError("no node for the folder");
        return;
    }
    // The first listing pays the one-time costs of file types and icons, as the start-up folder
    // does in the program.
    browser.SetFilePath(benchRoot().path());

    const double before = residentMegabytes();
    QElapsedTimer first;
    first.start();
    bool firstRun = true;
    for (auto _ : state) {
        Config::Files.Current.clear();
        browser.NodeClick(node);
        QCoreApplication::processEvents();
        if (firstRun) {
            state.counters["first_ms"] = first.nsecsElapsed() / 1e6;
            state.counters["rss_growth_MB"] = residentMegabytes() - before;
            firstRun = false;
        }
        if (list.model()->rowCount() != count || Config::Files.Current.isEmpty())
            state.SkipWithError("listing incomplete");
    }
    state.counters["files"] = count;
    state.counters["ls_l_ms"] = lsMilliseconds(folder);
    state.counters["rss_total_MB"] = residentMegabytes();
}

BENCHMARK(BM_NodeClick)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
