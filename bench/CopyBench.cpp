// How long a paste takes, beside `cp -a` of the same source in the same run: a folder of 20 000
// small files, and one file of 2 GB. Our copy puts what it copied on the disk before it counts
// as done, `cp -a` leaves that to the kernel, so each figure stands beside `cp -a` alone and
// beside `cp -a` followed by `sync -f` on the target. Runs alternate, figures are medians; for
// the folder, the window's thread's CPU time over the paste's wall time, and the copy thread's
// CPU time a file beside cp's.
#include "BenchFolders.h"
#include "core/FileSystem.h"
#include "fileops/CopySession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double secondsOf(const timeval &time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

double nowSeconds(clockid_t clock)
{
    timespec time = {};
    clock_gettime(clock, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

struct Run
{
    double wallMs = 0;
    double cpuMs = 0; // user and system time of the process (cp), or of the copy thread (ours)
};

// Runs the program to its end; its wall time and CPU time.
Run runProgram(const std::vector<QByteArray> &arguments)
{
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    const double start = nowSeconds(CLOCK_MONOTONIC);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        qFatal("cannot start %s", argv[0]);
    int status = 0;
    rusage usage = {};
    wait4(child, &status, 0, &usage);
    Run run;
    run.wallMs = (nowSeconds(CLOCK_MONOTONIC) - start) * 1000;
    run.cpuMs = (secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime)) * 1000;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("%s failed", argv[0]);
    return run;
}

void removeCopy(const QString &path)
{
    QFileInfo info(path);
    if (info.isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    runProgram({"sync", "-f", QFile::encodeName(info.absolutePath())});
}

Run cpA(const QString &source, const QString &target, bool thenSync)
{
    Run run = runProgram({"cp", "-a", "--", QFile::encodeName(source), QFile::encodeName(target)});
    if (thenSync) {
        const Run sync = runProgram({"sync", "-f", QFile::encodeName(target)});
        run.wallMs += sync.wallMs;
        run.cpuMs += sync.cpuMs;
    }
    return run;
}

// Our paste of source: wall time, and the CPU time of the window's thread and of the rest.
struct Paste
{
    Run run;
    double windowCpuMs = 0;
};

Paste paste(const QString &source, const QString &target, bool folder)
{
    FileSystem fileSystem;
    const double wall = nowSeconds(CLOCK_MONOTONIC);
    const double window = nowSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double process = nowSeconds(CLOCK_PROCESS_CPUTIME_ID);
    {
        CopySession copies(fileSystem);
        if (!copies.Copy(source, target, folder))
            qFatal("the copy was cancelled");
    }
    Paste result;
    result.run.wallMs = (nowSeconds(CLOCK_MONOTONIC) - wall) * 1000;
    result.windowCpuMs = (nowSeconds(CLOCK_THREAD_CPUTIME_ID) - window) * 1000;
    result.run.cpuMs = (nowSeconds(CLOCK_PROCESS_CPUTIME_ID) - process) * 1000 - result.windowCpuMs;
    return result;
}

QString loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readAll()).section(' ', 0, 2)
                                          : QString();
}

void compare(benchmark::State &state, const QString &source, bool folder, int files)
{
    const QString target = benchCacheFolder() + QStringLiteral("/copy-target");
    removeCopy(target);
    std::vector<double> ours, window, oursCpu, cp, cpCpu, cpSync;
    for (auto _ : state) {
        const Paste mine = paste(source, target, folder);
        ours.push_back(mine.run.wallMs);
        window.push_back(mine.windowCpuMs / mine.run.wallMs * 100);
        oursCpu.push_back(mine.run.cpuMs);
        removeCopy(target);
        const Run plain = cpA(source, target, false);
        cp.push_back(plain.wallMs);
        cpCpu.push_back(plain.cpuMs);
        removeCopy(target);
        cpSync.push_back(cpA(source, target, true).wallMs);
        removeCopy(target);
    }
    state.counters["paste_ms"] = median(ours);
    state.counters["cp_a_ms"] = median(cp);
    state.counters["cp_a_sync_ms"] = median(cpSync);
    state.counters["ratio_to_cp_a"] = median(ours) / median(cp);
    state.counters["ratio_to_cp_a_sync"] = median(ours) / median(cpSync);
    state.counters["window_thread_pct"] = median(window);
    if (files > 1) {
        state.counters["copy_cpu_us_a_file"] = median(oursCpu) * 1000 / files;
        state.counters["cp_cpu_us_a_file"] = median(cpCpu) * 1000 / files;
    }
    state.SetLabel(("load " + loadAverage()).toStdString());
}

void BM_PasteManySmallFiles(benchmark::State &state)
{
    constexpr int kFiles = 20000;
    const QString source = benchCacheFolder() + QStringLiteral("/copy-small%1").arg(kFiles);
    makeMixedFolder(source, kFiles);
    compare(state, source, true, kFiles);
}

void BM_PasteOneLargeFile(benchmark::State &state)
{
    constexpr qint64 kSize = 2LL * 1024 * 1024 * 1024;
    const QString source = benchCacheFolder() + QStringLiteral("/copy-2GiB.bin");
    if (QFileInfo(source).size() != kSize) {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(source));
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (qint64 i = 0; i < kSize / block.size(); ++i) {
            std::fill(block.begin(), block.end(), char(i));
            file.write(block);
        }
    }
    compare(state, source, false, 1);
}

BENCHMARK(BM_PasteManySmallFiles)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PasteOneLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
