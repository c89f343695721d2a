#pragma once

#include <QtGlobal>

// This process's resident memory, from /proc/self/status, in KiB.
qint64 residentKiB();
// The peak resident memory since the last resetPeakResident(), in KiB.
qint64 peakResidentKiB();
void resetPeakResident();
