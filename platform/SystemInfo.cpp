#include "SystemInfo.h"

namespace platform {

std::optional<ProgramCommand> findSystemInfo()
{
    const QString program =
        findProgram({QStringLiteral("hardinfo"), QStringLiteral("kinfocenter")});
    if (program.isEmpty())
        return std::nullopt;
    return ProgramCommand{program, {}};
}

} // namespace platform
