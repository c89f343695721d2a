// The main window's side of the route template wizard: Edit > Build Route File Template, and
// Edit > Open Selected Route File Template.
#include "frmMain.h"

#include "browser/FileBrowser.h"
#include "route/frmRouteBuild.h"

#include <QAction>

void frmMain::connectRoute()
{
    const auto selectedFolder = [this] { return m_browser->SelectedFolder(); };
    const auto showFile = [this](const QString &saved) { SetFilePath(saved); };
    connect(m_mnuBuild, &QAction::triggered, this, [this, selectedFolder, showFile] {
        route::frmRouteBuild::build(this, selectedFolder, showFile);
    });
    connect(m_mnuOpenRoute, &QAction::triggered, this, [this, selectedFolder, showFile] {
        route::frmRouteBuild::openSelected(this, m_browser->SelectedFilePath(), selectedFolder,
                                           showFile);
    });
}
