// The main window's side of help, the About box and the splash: the Help menu, the help folder
// and the splash during start-up.
#include "frmMain.h"

#include "help/Help.h"
#include "help/frmAbout.h"
#include "help/frmSplash.h"
#include "platform/WindowFrame.h"

#include <QAction>
#include <QCoreApplication>

void frmMain::connectHelp()
{
    connect(m_mnuHelpContents, &QAction::triggered, this, [this] {
        Help::ShowFromMenu(Help::HH_DISPLAY_TOC, Help::kMainWindowContext, windowTitle());
    });
    connect(m_mnuHelpSearchForHelpOn, &QAction::triggered, this, [this] {
        Help::ShowFromMenu(Help::HH_DISPLAY_INDEX, Help::kMainWindowContext, windowTitle());
    });
    connect(m_mnuHelpAbout, &QAction::triggered, this, &frmMain::showAbout);
    Help::onHelpKey(this, [this] { m_mnuHelpContents->trigger(); });
}

void frmMain::showSplash()
{
    // The splash is a window of its own, kept above the others, and the main window deletes it
    // at the end. Made its transient, it would have the main window's native window made at
    // once, before the stored place and state are known, and the window system would then take
    // the place as the client area's and ignore a minimized start.
    // A Wayland compositor would stack and place a window of its own as it likes, often under
    // the main window: there the splash is drawn inside the main window, centred over it.
    if (platform::windowSystemPlacesWindows())
        m_splash =
            new frmSplash(this, SplashSchedule::kMinimumMs, frmSplash::Placement::InsideOwner);
    else
        m_splash = new frmSplash(nullptr);
    // A first start asks for the port settings with the options dialog, as Edit > Options does.
    connect(m_splash, &frmSplash::optionsWanted, m_mnuEditOptions, &QAction::trigger);
    m_splash->show();
    QCoreApplication::processEvents();
}

frmSplash *frmMain::splash() const
{
    return m_splash;
}

void frmMain::initHelp()
{
    Help::Init();
}

void frmMain::splashMainLoaded()
{
    // The splash paints once more before it may go.
    QCoreApplication::processEvents();
    if (m_splash)
        m_splash->MainLoaded();
}

void frmMain::showAbout()
{
    auto *about = new frmAbout(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}
