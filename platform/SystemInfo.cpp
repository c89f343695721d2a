#include "SystemInfo.h"
#include "Launcher.h"

namespace platform {

QString findSystemInfo()
{
    return findProgram({QStringLiteral("hardinfo"), QStringLiteral("kinfocenter")});
}

} // namespace platform
