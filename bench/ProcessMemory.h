#pragma once

#include <QtGlobal>

// This process's resident memory, from /proc/self/status, in KiB.
qint64 residentKiB();
// The peak resident memory since the last resetPeakResident(), in KiB.
qint64 peakResidentKiB();
void resetPeakResident();
// What the heap has handed out and not had back, in bytes: growth that the resident size, counted
// in whole pages, shows late or not at all.
qint64 heapInUseBytes();

namespace benchmark {
class State;
}

// What a run of transfers leaves behind, in the resident size and the heap. The first transfers
// fill caches once and are counted apart; the rest show what each transfer keeps.
class TransferGrowth
{
public:
    explicit TransferGrowth(int first);
    // Call after each transfer, counted from 0.
    void transferDone(int transfer);
    void report(benchmark::State &state, int transfers) const;

private:
    int m_first;
    qint64 m_start;
    qint64 m_heapStart;
    qint64 m_afterFirst;
    qint64 m_heapAfterFirst;
};
