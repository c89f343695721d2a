#pragma once

#include "StartProgram.h"

#include <optional>

namespace platform {

// The desktop's system information tool: the first of hardinfo and kinfocenter installed.
// Nothing when neither is.
std::optional<ProgramCommand> findSystemInfo();

} // namespace platform
