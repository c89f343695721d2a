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
