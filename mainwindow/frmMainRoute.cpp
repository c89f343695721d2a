// The main window's side of the route template wizard: Edit > Build Route File Template, and
// Edit > Open Selected Route File Template.
#include "frmMain.h"

#include "browser/FileBrowser.h"
#include "platform/Beep.h"
#include "route/frmRouteBuild.h"

#include <QAction>

void frmMain::connectRoute()
{
    connect(m_mnuBuild, &QAction::triggered, this, [this] { showRouteBuilder({}); });
    connect(m_mnuOpenRoute, &QAction::triggered, this, &frmMain::openSelectedRoute);
}

// The file selected in the list; a file that is not a route template is refused by the wizard
// with a box naming its first line.
void frmMain::openSelectedRoute()
{
    const QString path = m_browser ? m_browser->SelectedFilePath() : QString();
    if (path.isEmpty()) {
        platform::beep();
        return;
    }
    showRouteBuilder(path);
}

// Every opening starts a fresh template or the file's. The wizard is modal over the whole
// program, as a nested loop would make it, but shown without one: the command returns at once,
// so a screen reader that chose it is not left waiting for its answer until the wizard closes.
void frmMain::showRouteBuilder(const QString &path)
{
    auto *wizard = new route::frmRouteBuild(this);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    wizard->setSelectedFolder(
        [this] { return m_browser ? m_browser->SelectedFolder() : QString(); });
    wizard->setShowFile([this](const QString &saved) { SetFilePath(saved); });
    if (!path.isEmpty() && !wizard->openTemplateFile(path)) {
        delete wizard;
        return;
    }
    wizard->setWindowModality(Qt::ApplicationModal);
    wizard->show();
}
