// The main window's side of the route template wizard: Edit > Build Route File Template, and
// Edit > Open Selected Route File Template.
#include "frmMain.h"

#include "browser/FileBrowser.h"
#include "core/Catalogue.h"
#include "platform/Beep.h"
#include "platform/NativeName.h"
#include "platform/Prompt.h"
#include "route/TemplateRecovery.h"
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
    m_routeBuilder = wizard;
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

void frmMain::keepUnsavedRoute()
{
    if (m_routeBuilder)
        m_routeBuilder->keepUnsaved();
}

void frmMain::tellKeptRoutes()
{
    const QStringList kept = route::takeKeptTemplates(m_fileSystem);
    if (kept.isEmpty())
        return;
    QString text = LoadText(Text::T2602_ARouteTemplateThat);
    for (const QString &path : kept)
        text += QLatin1Char('\n') + NativeName::displayed(path);
    text += QStringLiteral("\n\n") + LoadText(Text::T2603_ToGoOnWith);
    SetFilePath(kept.front());
    platform::prompt().message(platform::MessageIcon::Information, platform::MessageButtons::Ok,
                               text);
}
