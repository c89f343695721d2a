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
// fill caches once and are counted apart; the rest show what each transfer keeps. The second half
// of the run is also counted alone: what keeps growing grows there as much, while a cache that
// fills to a bound (Qt's thread pool gaining a thread and its malloc arena, the pixmap cache)
// levels off.
class TransferGrowth
{
public:
    TransferGrowth(int first, int transfers);
    // Call after each transfer, counted from 0.
    void transferDone(int transfer);
    void report(benchmark::State &state) const;

private:
    struct Sizes
    {
        qint64 residentKiB;
        qint64 heapBytes;
    };
    static Sizes now();

    int m_first;
    int m_transfers;
    int m_firstHalf; // the transfers of the first half
    Sizes m_start;
    Sizes m_afterFirst;
    Sizes m_halfway;
};
