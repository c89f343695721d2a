#pragma once

#include <QString>
#include <QStringList>

// The help module: finds the program's help file "ZM.chm" at start-up and opens it in the
// desktop's help viewer at its contents, its index or a topic.
namespace Help {

// The help viewer's commands; HH_HELP_CONTEXT takes a context number as its data.
inline constexpr int HH_DISPLAY_TOC = 1;
inline constexpr int HH_DISPLAY_INDEX = 2;
inline constexpr int HH_HELP_CONTEXT = 15;

// The topics the program opens: the main window's and the route template wizard's.
inline constexpr int kMainWindowContext = 1;
inline constexpr int kRouteWizardContext = 4;

inline constexpr const char *kHelpFileName = "ZM.chm";

// Where the help file is looked for, in order: beside the program, then the data folder of the
// installation the program belongs to (../share/korvexzelmora from its folder).
QStringList HelpFolders();

// Looks for the help file in HelpFolders() and records the first one found. When there is
// none, says so (text 1204 and the paths looked at); when the name is there but is no readable
// file, says that (text 1205 and the path). The help file then stays empty.
void Init();
void Init(const QStringList &folders);

// The help file found by Init, or empty.
QString HelpFile();

// Opens the help file with the command: HH_HELP_CONTEXT at the topic numbered data, the other
// commands at the file's start. Each call starts one viewer. Without a help file (text 1206),
// without an installed viewer (text 1380) or when the viewer does not start (text 1381) the
// user is told and nothing else happens. Returns whether the viewer was started.
bool Show(int data, int command);

// The Help menu's entries: without a help file, says there is no help (text 1111, information
// icon, titled with the main window's caption); otherwise Show(data, command).
void ShowFromMenu(int data, int command, const QString &title);

} // namespace Help
