#include "ExitHook.h"

#include <cstdlib>
#include <utility>

namespace platform {

namespace {

std::function<void()> &hooked()
{
    static std::function<void()> function;
    return function;
}

void runHook()
{
    // Taken out first: an exit() from inside the function does not run it again.
    const std::function<void()> function = std::exchange(hooked(), nullptr);
    if (function)
        function();
}

} // namespace

ExitHook::ExitHook(std::function<void()> atExit)
{
    // exit() runs what was registered last first: the function's own storage, set up here
    // first, is still there when runHook runs. So are the objects made before the first hook
    // (the program's start-up); what is made for the first time after it may not be, which is
    // why a hook is made only once the program has started.
    hooked() = std::move(atExit);
    static const bool registered = std::atexit(runHook) == 0;
    (void)registered;
}

ExitHook::~ExitHook()
{
    hooked() = nullptr;
}

} // namespace platform
