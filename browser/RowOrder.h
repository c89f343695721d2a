#pragma once

#include "FolderScan.h"
#include "ListColumns.h"

#include <atomic>
#include <vector>

// The order of a long list under a sort state, worked out off the window's thread. The same
// order as browser::entryLess gives, reached through numbers: each file's place in name order
// is found once, and every later sort compares a number (size, time, the type's place among the
// types) and that place.
namespace browser {

// Thrown out of rowOrder when it was asked to stop.
struct SortStopped
{
};

// The entries' order under sort: the index of the entry for each new row. nameRanks holds each
// entry's place in name order; when it is empty it is worked out (the costly part, spread over
// a few threads) and left there for the next sort. Throws SortStopped once stop is set.
std::vector<int> rowOrder(const std::vector<FileEntry> &entries, const SortState &sort,
                          std::vector<int> &nameRanks, const std::atomic<bool> &stop);

} // namespace browser
