#include "Beep.h"

#include <QApplication>

namespace platform {

namespace {
std::function<void()> g_beepHandler;
} // namespace

void beep()
{
    if (g_beepHandler)
        g_beepHandler();
    else
        QApplication::beep();
}

void setBeepHandler(std::function<void()> handler)
{
    g_beepHandler = std::move(handler);
}

} // namespace platform
