#pragma once

class QApplication;

namespace platform {
class SingleInstance;
}

// The lock file, in the user's runtime folder, that marks a running copy of the program.
inline constexpr const char *kInstanceLockName = "korvexzelmora.lock";

// Claims the program for this copy. When another copy already runs, says so (text 1200,
// critical) and returns false; the other copy is left as it is.
bool ClaimSingleInstance(platform::SingleInstance &instance);

// The whole run: the single-instance test before anything else, then the main window until it
// is closed. Returns the exit code.
int RunProgram(QApplication &app);
