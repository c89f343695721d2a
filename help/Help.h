#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class HelpWindow;
class QWidget;

// The help module: finds the program's help, the folder "ZM.help", at start-up and shows it in
// the program's help window at its contents, its index or a topic.
namespace Help {

// What Show is asked to do; HH_HELP_CONTEXT takes a context number as its data.
inline constexpr int HH_DISPLAY_TOC = 1;
inline constexpr int HH_DISPLAY_INDEX = 2;
inline constexpr int HH_HELP_CONTEXT = 15;

// The topics the program opens: the main window's, the route template wizard's, the options
// dialog's and the transfer history's.
inline constexpr int kMainWindowContext = 1;
inline constexpr int kRouteWizardContext = 4;
inline constexpr int kOptionsContext = 5;
inline constexpr int kHistoryContext = 6;

inline constexpr const char *kHelpFolderName = "ZM.help";

// Where the help is looked for, in order: beside the program, then the data folder of the
// installation the program belongs to (../share/korvexzelmora from its folder).
QStringList HelpFolders(const QString &programFolder);
QStringList HelpFolders();

// Looks for the help folder in HelpFolders() and records the first one found. When there is
// none, says so (text 1204 and the paths looked at); when the name is there but is no folder
// that can be read, says that (text 1205 and the path). The help folder then stays empty.
void Init();
void Init(const QStringList &folders);

// The help folder found by Init, or empty.
QString HelpFolder();

// Shows the help in its window: HH_DISPLAY_TOC the contents, HH_DISPLAY_INDEX the index, each
// beside the page shown (at first the help's opening page), HH_HELP_CONTEXT the topic of the
// context number data. There is one help window: asked again, it comes to the top and shows
// what was asked. Without a help folder the user is told (text 1206) and nothing else happens.
// Returns whether the help showed what was asked.
bool Show(int data, int command);

// Shows the help with the command (HH_DISPLAY_TOC or HH_DISPLAY_INDEX), then the topic of the
// context number, as the route wizard's Help button does. Without a help folder the user is
// told once (text 1206).
bool ShowAt(int command, int context);

// The Help menu's entries: without a help folder, says there is no help (text 1111,
// information icon, titled with the main window's caption); otherwise ShowAt.
void ShowFromMenu(int command, int context, const QString &title);

// F1 in the window, or in any control of it, runs show: the help at the window's own topic.
void onHelpKey(QWidget *window, std::function<void()> show);

// The help window while it is open, else null.
HelpWindow *Window();

} // namespace Help
