// The main window's side of help, the About box and the splash: the Help menu, the help folder
// and the splash during start-up.
#include "frmMain.h"

#include "Help.h"
#include "frmAbout.h"
#include "frmSplash.h"

#include <QAction>
#include <QCoreApplication>

void frmMain::ConnectHelp()
{
    connect(mnuHelpContents, &QAction::triggered, this, [this] {
        Help::ShowFromMenu(Help::HH_DISPLAY_TOC, Help::kMainWindowContext, windowTitle());
    });
    connect(mnuHelpSearchForHelpOn, &QAction::triggered, this, [this] {
        Help::ShowFromMenu(Help::HH_DISPLAY_INDEX, Help::kMainWindowContext, windowTitle());
    });
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMain::ShowAbout);
}

void frmMain::ShowSplash()
{
    m_splash = new frmSplash(this);
    // A first start asks for the port settings with the options dialog, as Edit > Options does.
    connect(m_splash, &frmSplash::optionsWanted, mnuEditOptions, &QAction::trigger);
    m_splash->show();
    QCoreApplication::processEvents();
}

void frmMain::InitHelp()
{
    Help::Init();
}

void frmMain::SplashMainLoaded()
{
    // The splash paints once more before it may go.
    QCoreApplication::processEvents();
    if (m_splash)
        m_splash->MainLoaded();
}

void frmMain::ShowAbout()
{
    auto *about = new frmAbout(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->open();
}
