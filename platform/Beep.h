#pragma once

#include <functional>

namespace platform {

// The short warning sound a command gives when it cannot run now (a transfer is running).
void beep();

// Replaces what beep() does; tests count beeps with it. An empty handler restores the sound.
void setBeepHandler(std::function<void()> handler);

// The sound itself: the window system's (useWidgetDefaults, WidgetDefaults.h). Without one a
// beep is silent.
void setDefaultBeep(std::function<void()> sound);

} // namespace platform
