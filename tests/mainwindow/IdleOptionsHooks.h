#pragma once

#include "transfer/frmOptions.h"

// What the options dialog asks of the main window, answered by nothing: no folder selected, no
// port set up, every port failing its test. For tests that look at the dialog, not its work.
inline OptionsHooks idleOptionsHooks()
{
    OptionsHooks hooks;
    hooks.selectedFolder = [] { return QString(); };
    hooks.initCommX = [] {};
    hooks.testPort = [](int, const QString &) { return false; };
    return hooks;
}
