#include "Memory.h"

#include <malloc.h>

namespace platform {

namespace {
// The C library's own starting value, kept from then on.
constexpr int kLargeBlockBytes = 128 * 1024;
} // namespace

void returnLargeBlocksAtOnce()
{
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

} // namespace platform
