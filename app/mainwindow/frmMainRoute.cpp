// The main window's side of the route template wizard: Edit > Build Route File Template.
#include "frmMain.h"

#include "browser/FileBrowser.h"
#include "route/frmRouteBuild.h"

#include <QAction>

void frmMain::connectRoute()
{
    connect(m_mnuBuild, &QAction::triggered, this, &frmMain::showRouteBuilder);
}

// Every opening starts a fresh template; the main window waits until the wizard is closed.
void frmMain::showRouteBuilder()
{
    route::frmRouteBuild wizard(this);
    wizard.setSelectedFolder(
        [this] { return m_browser ? m_browser->SelectedFolder() : QString(); });
    wizard.setShowFile([this](const QString &path) { SetFilePath(path); });
    wizard.exec();
}
