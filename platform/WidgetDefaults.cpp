#include "WidgetDefaults.h"

#include "Beep.h"
#include "Memory.h"
#include "WidgetPrompt.h"

#include <QApplication>

namespace platform {

namespace {
// Made before main(), so it is still there when a program ended by exit() from below is saved
// by its exit hook.
WidgetPrompt g_widgetPrompt;
} // namespace

void useWidgetDefaults()
{
    setDefaultPrompt(&g_widgetPrompt);
    setDefaultBeep([] { QApplication::beep(); });
    // Its folder lists hold a million files.
    returnLargeBlocksAtOnce();
}

void cancelOpenPrompts()
{
    WidgetPrompt::cancelOpenWindows();
}

} // namespace platform
