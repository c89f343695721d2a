#pragma once

namespace platform {

// Large blocks (a listing's batches, a list's rows) come straight from the system and go straight
// back to it when freed. The C library otherwise takes every block up to the size of the largest
// one freed so far from its heaps, where a large listing's batches, once freed, lie scattered
// among the names that live on and stay with the program. Giving them back afterwards
// (malloc_trim) held every thread that allocated for up to a quarter of a second at a million
// files. For a program with windows, once at its start.
void returnLargeBlocksAtOnce();

} // namespace platform
