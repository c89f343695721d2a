#pragma once

#include "CommandLine.h"

#include <QString>

// What the command line prints: its usage, the help of the program and of each command, and the
// listings of the kinds of data and of the serial ports.

// "Usage: korvexzelmora [--help | --version]" and a line for each command.
QString ProgramUsage();
// The usage, what the program does, every command, option and exit code, and an example.
QString ProgramHelp();
// The usage line of one command.
QString CommandUsage(CommandRequest::Command command);
// The usage of one command, what it does, its options and an example.
QString CommandHelp(CommandRequest::Command command);

// Each model with its kinds of data: the control code and the name the menus show.
QString KindsText();
// The serial devices of this machine with the COM numbers of the stored settings that stand for
// each, then every COM number with its device, present or missing.
QString PortsText();
