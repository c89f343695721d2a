#pragma once

namespace platform {

// For a program with windows: the widget prompt answers every box and dialog that no test
// answers, a beep is the window system's, and large blocks of memory go back to the system as
// soon as they are freed. The command line runs without these.
void useWidgetDefaults();

// Closes every box, file dialog and progress window of the widget prompt that is open now as
// cancelled, the most recent first.
void cancelOpenPrompts();

} // namespace platform
