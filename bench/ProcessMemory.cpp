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

TransferGrowth::TransferGrowth(int first)
    : m_first(first), m_start(residentKiB()), m_heapStart(heapInUseBytes()), m_afterFirst(m_start),
      m_heapAfterFirst(m_heapStart)
{
}

void TransferGrowth::transferDone(int transfer)
{
    if (transfer + 1 != m_first)
        return;
    m_afterFirst = residentKiB();
    m_heapAfterFirst = heapInUseBytes();
}

void TransferGrowth::report(benchmark::State &state, int transfers) const
{
    const qint64 end = residentKiB();
    const qint64 heapEnd = heapInUseBytes();
    const double rest = double(transfers - m_first);
    state.counters["first_growth_KB_per_transfer"] = double(m_afterFirst - m_start) / m_first;
    state.counters["growth_KB_per_transfer"] = double(end - m_afterFirst) / rest;
    state.counters["first_heap_B_per_transfer"] = double(m_heapAfterFirst - m_heapStart) / m_first;
    state.counters["heap_B_per_transfer"] = double(heapEnd - m_heapAfterFirst) / rest;
}
