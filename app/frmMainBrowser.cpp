// The main window's side of the file browser: the tree and the list, the View menu, the folder
// buttons, the current-file strip and the recent-file menu items.
#include "frmMain.h"

#include "Config.h"
#include "PathLabel.h"
#include "Paths.h"

#include "browser/FileBrowser.h"
#include "browser/FileList.h"
#include "browser/FolderTree.h"
#include "platform/UserFolders.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

namespace {

const std::array<QString, kViewModeCount> kViewButtons = {
    QStringLiteral("View Large Icons"), QStringLiteral("View Small Icons"),
    QStringLiteral("View List"), QStringLiteral("View Details")};

// A file name as a menu caption: "&" would mark an access key.
QString menuCaption(const QString &name)
{
    return QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void frmMain::ConnectBrowser()
{
    m_browser = new FileBrowser(tvTreeView, lvListView, this);
    m_browser->setUpdateFiles([this] { UpdateFiles(); });
    Config::setCurrentFileChanged([this] { UpdateFiles(); });
    connect(m_browser, &FileBrowser::paneFocused, this,
            [this](bool inTree) { FocusInTree = inTree; });
    connect(m_browser, &FileBrowser::popupRequested, this,
            [this](const QPoint &globalPos) { mnuPopup->popup(globalPos); });
    // A double-click opens the file as File > Open does.
    connect(m_browser, &FileBrowser::openRequested, mnuFileOpen, &QAction::trigger);
    connect(cmdDesktop, &QPushButton::clicked, this,
            [this] { m_browser->ShowFolderOrBeep(platform::desktopFolder()); });
    connect(cmdMyDocuments, &QPushButton::clicked, this,
            [this] { m_browser->ShowFolderOrBeep(platform::documentsFolder()); });
    connect(mnuViewRefresh, &QAction::triggered, m_browser, &FileBrowser::Refresh);
    connect(mnuViewToolbar, &QAction::triggered, this, &frmMain::ShowToolbar);
    // The toolbar's view buttons reach these items through the toolbar routing.
    for (int mode = 0; mode < kViewModeCount; ++mode) {
        connect(mnuListViewMode[static_cast<size_t>(mode)], &QAction::triggered, this,
                [this, mode] { SetViewMode(mode); });
    }
}

void frmMain::ShowToolbar(bool visible)
{
    tbToolBar->setVisible(visible);
    SizeControls();
}

void frmMain::SetViewMode(int mode)
{
    lvListView->setViewMode(mode);
    // Read back: a stored mode the list does not know has become the details view.
    const int view = lvListView->viewMode();
    Config::Display.ViewMode = static_cast<qint16>(view);
    for (int i = 0; i < kViewModeCount; ++i) {
        mnuListViewMode[static_cast<size_t>(i)]->setChecked(i == view);
        ToolbarButton(kViewButtons[static_cast<size_t>(i)])->setChecked(i == view);
    }
}

void frmMain::SetUpListColumns()
{
    lvListView->setUpColumns();
}

void frmMain::LoadDriveTree()
{
    m_browser->LoadDriveTree();
}

void frmMain::ShowFirstFolder()
{
    SetFilePath(Config::Files.UseDir ? Config::Files.Current : Config::Files.StartupDir);
}

void frmMain::SetFilePath(const QString &path)
{
    m_browser->SetFilePath(path);
}

void frmMain::UpdateFiles()
{
    CurrentFileLabel()->setPath(Config::Files.Current);
    SizeControls();
    for (size_t slot = 0; slot < mnuFileMRU.size(); ++slot) {
        const QString &entry = Config::Files.RecentFiles[slot];
        mnuFileMRU[slot]->setText(menuCaption(ShownName(FileNamePart(entry))));
        mnuFileMRU[slot]->setVisible(!entry.isEmpty());
    }
}
