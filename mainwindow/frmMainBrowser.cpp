// The main window's side of the file browser: the tree and the list, the View menu, the folder
// buttons, the current-file strip and the recent-file menu items.
#include "frmMain.h"

#include "PathLabel.h"
#include "core/Config.h"
#include "core/Paths.h"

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

// A recent file's caption holds this many characters at most; a longer name shows by its start
// and its end, so the menu keeps a sane width even for a settings file with megabytes here.
constexpr qsizetype kLongestCaption = 60;
// The whole path is its tip, cut only where no path reaches (PATH_MAX), so it is cheap to lay
// out too.
constexpr qsizetype kLongestTip = 4096;

// A file name as a menu caption: "&" would mark an access key.
QString menuCaption(const QString &name)
{
    return ShownName(MiddleElided(name, kLongestCaption))
        .replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void frmMain::connectBrowser()
{
    m_browser = new FileBrowser(m_tvTreeView, m_lvListView, this);
    m_browser->setUpdateFiles([this] { UpdateFiles(); });
    Config::setCurrentFileChanged([this] { UpdateFiles(); });
    connect(m_browser, &FileBrowser::paneFocused, this,
            [this](bool inTree) { FocusInTree = inTree; });
    connect(m_browser, &FileBrowser::popupRequested, this,
            [this](const QPoint &globalPos) { m_mnuPopup->popup(globalPos); });
    // A double-click opens the file as File > Open does.
    connect(m_browser, &FileBrowser::openRequested, m_mnuFileOpen, &QAction::trigger);
    connect(m_cmdDesktop, &QPushButton::clicked, this,
            [this] { m_browser->ShowFolderOrBeep(platform::desktopFolder()); });
    connect(m_cmdMyDocuments, &QPushButton::clicked, this,
            [this] { m_browser->ShowFolderOrBeep(platform::documentsFolder()); });
    connect(m_mnuViewRefresh, &QAction::triggered, m_browser, &FileBrowser::Refresh);
    connect(m_mnuViewToolbar, &QAction::triggered, this, &frmMain::showToolbar);
    // The toolbar's view buttons reach these items through the toolbar routing.
    for (int mode = 0; mode < kViewModeCount; ++mode) {
        connect(m_mnuListViewMode[static_cast<size_t>(mode)], &QAction::triggered, this,
                [this, mode] { SetViewMode(mode); });
    }
}

void frmMain::showToolbar(bool visible)
{
    m_tbToolBar->setVisible(visible);
    updateMinimumSize();
    SizeControls();
}

void frmMain::SetViewMode(int mode)
{
    const int view = m_browser->SetViewMode(mode);
    for (int i = 0; i < kViewModeCount; ++i) {
        m_mnuListViewMode[static_cast<size_t>(i)]->setChecked(i == view);
        toolbarButton(kViewButtons[static_cast<size_t>(i)])->setChecked(i == view);
    }
}

void frmMain::setUpListColumns()
{
    m_lvListView->setUpColumns();
}

void frmMain::LoadDriveTree()
{
    m_browser->LoadDriveTree();
}

void frmMain::SetFilePath(const QString &path)
{
    m_browser->SetFilePath(path);
}

void frmMain::UpdateFiles()
{
    currentFileLabel()->setPath(Config::Files.Current);
    SizeControls();
    for (size_t slot = 0; slot < m_mnuFileMRU.size(); ++slot) {
        const QString &entry = Config::Files.RecentFiles[slot];
        m_mnuFileMRU[slot]->setText(menuCaption(FileNamePart(entry)));
        m_mnuFileMRU[slot]->setStatusTip(ShownName(MiddleElided(entry, kLongestTip)));
        m_mnuFileMRU[slot]->setToolTip(m_mnuFileMRU[slot]->statusTip());
        m_mnuFileMRU[slot]->setVisible(!entry.isEmpty());
    }
}
