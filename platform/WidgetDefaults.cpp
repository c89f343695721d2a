#include "WidgetDefaults.h"

#include "Beep.h"
#include "WidgetPrompt.h"

#include <QApplication>

namespace platform {

void useWidgetDefaults()
{
    static WidgetPrompt widgetPrompt;
    setDefaultPrompt(&widgetPrompt);
    setDefaultBeep([] { QApplication::beep(); });
}

} // namespace platform
