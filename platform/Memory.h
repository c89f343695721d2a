#pragma once

namespace platform {

// Gives memory that the program has freed back to the system, so a large listing that is over
// does not keep its peak.
void releaseFreedMemory();

} // namespace platform
