#pragma once

#include "CommandLine.h"

// Runs what the command line asked for other than the window: prints an answer, or runs a
// command in a QCoreApplication with the stored settings loaded (and never saved). Returns the
// exit code.
int RunCommand(const CommandRequest &request, int &argc, char **argv);
