#include "Beep.h"

namespace platform {

namespace {
std::function<void()> g_beepHandler;
std::function<void()> g_defaultBeep;
} // namespace

void beep()
{
    if (g_beepHandler)
        g_beepHandler();
    else if (g_defaultBeep)
        g_defaultBeep();
}

void setBeepHandler(std::function<void()> handler)
{
    g_beepHandler = std::move(handler);
}

void setDefaultBeep(std::function<void()> sound)
{
    g_defaultBeep = std::move(sound);
}

} // namespace platform
