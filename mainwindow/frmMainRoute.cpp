// The main window's side of the route template wizard: Edit > Build Route File Template, and
// Edit > Open Selected Route File Template.
#include "frmMain.h"

#include "browser/FileBrowser.h"
#include "core/Catalogue.h"
#include "platform/NativeName.h"
#include "platform/Prompt.h"
#include "route/TemplateRecovery.h"
#include "route/frmRouteBuild.h"

#include <QAction>

void frmMain::connectRoute()
{
    const auto selectedFolder = [this] { return m_browser->SelectedFolder(); };
    const auto showFile = [this](const QString &saved) { SetFilePath(saved); };
    // The wizard shown is kept, so that the end of a session can keep its template.
    connect(m_mnuBuild, &QAction::triggered, this, [this, selectedFolder, showFile] {
        m_routeBuilder = route::frmRouteBuild::build(this, selectedFolder, showFile);
    });
    connect(m_mnuOpenRoute, &QAction::triggered, this, [this, selectedFolder, showFile] {
        m_routeBuilder = route::frmRouteBuild::openSelected(this, m_browser->SelectedFilePath(),
                                                            selectedFolder, showFile);
    });
}

void frmMain::keepUnsavedRoute()
{
    if (m_routeBuilder)
        m_routeBuilder->keepUnsaved();
}

void frmMain::tellKeptRoutes()
{
    const QStringList kept = route::takeKeptTemplates(*m_fileSystem);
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
