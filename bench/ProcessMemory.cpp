#include "ProcessMemory.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

qint64 statusValue(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    for (QByteArray line; !(line = status.readLine()).isEmpty();) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

qint64 residentKiB()
{
    return statusValue("VmRSS");
}

qint64 peakResidentKiB()
{
    return statusValue("VmHWM");
}

void resetPeakResident()
{
    // Writing 5 to clear_refs resets the peak resident size (Linux 4.0 and later).
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

qint64 heapInUseBytes()
{
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<qint64>(info.uordblks) + static_cast<qint64>(info.hblkhd);
}

TransferGrowth::TransferGrowth(int first, int transfers)
    : m_first(first), m_transfers(transfers), m_firstHalf(transfers / 2), m_start(now()),
      m_afterFirst(m_start), m_halfway(m_start)
{
}

TransferGrowth::Sizes TransferGrowth::now()
{
    return {residentKiB(), heapInUseBytes()};
}

void TransferGrowth::transferDone(int transfer)
{
    if (transfer + 1 == m_first)
        m_afterFirst = now();
    if (transfer + 1 == m_firstHalf)
        m_halfway = now();
}

void TransferGrowth::report(benchmark::State &state) const
{
    const Sizes end = now();
    const double rest = double(m_transfers - m_first);
    const double secondHalf = double(m_transfers - m_firstHalf);
    state.counters["first_growth_KB_per_transfer"] =
        double(m_afterFirst.residentKiB - m_start.residentKiB) / m_first;
    state.counters["growth_KB_per_transfer"] =
        double(end.residentKiB - m_afterFirst.residentKiB) / rest;
    state.counters["late_growth_KB_per_transfer"] =
        double(end.residentKiB - m_halfway.residentKiB) / secondHalf;
    state.counters["first_heap_B_per_transfer"] =
        double(m_afterFirst.heapBytes - m_start.heapBytes) / m_first;
    state.counters["heap_B_per_transfer"] = double(end.heapBytes - m_afterFirst.heapBytes) / rest;
    state.counters["late_heap_B_per_transfer"] =
        double(end.heapBytes - m_halfway.heapBytes) / secondHalf;
}
