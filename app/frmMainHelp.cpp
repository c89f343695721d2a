// The main window's side of help, the About box and the splash: the Help menu, the help folder
// and the splash during start-up.
#include "frmMain.h"

#include "Help.h"
#include "frmAbout.h"
#include "frmSplash.h"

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
}

void frmMain::showSplash()
{
    m_splash = new frmSplash(this);
    // A first start asks for the port settings with the options dialog, as Edit > Options does.
    connect(m_splash, &frmSplash::optionsWanted, m_mnuEditOptions, &QAction::trigger);
    m_splash->show();
    QCoreApplication::processEvents();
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
