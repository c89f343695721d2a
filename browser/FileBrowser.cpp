#include "FileBrowser.h"
#include "FileList.h"
#include "FolderScan.h"
#include "FolderTree.h"
#include "InPlaceNames.h"
#include "PathWalk.h"

#include "app/AppError.h"
#include "app/Catalogue.h"
#include "app/Config.h"
#include "app/Paths.h"
#include "platform/Beep.h"
#include "platform/Prompt.h"
#include "transfer/TransferState.h"

#include <QApplication>
#include <QFileInfo>

#include <cerrno>

namespace {

// The run time's number for "File not found".
constexpr qint32 kFileNotFound = 53;

// The busy pointer for as long as the object lives.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

FileBrowser::FileBrowser(FolderTree *tree, FileList *list, QObject *parent)
    : QObject(parent), m_tree(tree), m_list(list), m_volumes(platform::mountedVolumes)
{
    m_tree->setIconStore(&m_icons);
    m_list->setIconStore(&m_icons);
    connect(m_tree, &FolderTree::nodeClicked, this, &FileBrowser::NodeClick);
    connect(m_tree, &FolderTree::folderRenamed, this, &FileBrowser::SetFilePath);
    connect(m_tree, &FolderTree::focusReceived, this, [this] { emit paneFocused(true); });
    connect(m_list, &FileList::focusReceived, this, [this] { emit paneFocused(false); });
    connect(m_list, &FileList::itemClicked, this, &FileBrowser::itemClicked);
    connect(m_list, &FileList::navigationKeyReleased, this, &FileBrowser::navigationKeyReleased);
    connect(m_list, &FileList::itemDoubleClicked, this, &FileBrowser::openRequested);
    connect(m_list, &FileList::popupRequested, this, &FileBrowser::popupRequested);
    connect(m_list, &FileList::renameRequested, this, &FileBrowser::renameFile);
}

void FileBrowser::UpdateFiles()
{
    if (m_updateFiles)
        m_updateFiles();
}

void FileBrowser::LoadDriveTree()
{
    m_tree->LoadDriveTree(m_volumes());
}

void FileBrowser::Refresh()
{
    WaitCursor wait;
    LoadDriveTree();
    SetFilePath(Config::Files.Current);
}

void FileBrowser::ShowFolderOrBeep(const QString &folder)
{
    const QString path = folder.trimmed();
    if (!path.isEmpty() && PathExists(path, kDirectoryAttribute))
        SetFilePath(path);
    else
        platform::beep();
}

void FileBrowser::NodeClick(QTreeWidgetItem *node)
{
    if (!node || Transfer::transferRunning())
        return;
    WaitCursor wait;
    const int listing = ++m_listings;
    node->setExpanded(true);
    m_list->model()->clear();
    const QString previous = Config::Files.Current;
    Config::SetCurrentFile(QString(), false);
    const QString folder = FolderTree::pathOf(node);
    if (!PathExists(folder, kDirectoryAttribute)) {
        // Removed by another program: say so and show what is left of the tree.
        platform::prompt().message(platform::MessageIcon::None, platform::MessageButtons::Ok,
                                   LoadText(1222), LoadText(1160));
        Config::Files.Current = node->parent() ? FolderTree::pathOf(node->parent()) : QString();
        Refresh();
        return;
    }
    // Paint the busy pointer and the cleared list; a click now would list a second folder
    // into this one's list, so input waits until the list is filled.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A click queued earlier may have listed its folder meanwhile: the later click wins.
    if (listing != m_listings)
        return;
    try {
        m_list->model()->setEntries(browser::listFiles(folder, m_types, m_icons));
    } catch (const AppError &error) {
        ShowError(LoadText(1309), error.error());
        return;
    }
    int row = m_list->model()->rowOfKey(PathKey(previous));
    if (row < 0)
        row = m_list->firstVisibleRow();
    m_list->selectRow(row);
    Config::Files.Current = SelectedFilePath();
    UpdateFiles();
}

void FileBrowser::SetFilePath(const QString &path)
{
    const browser::PathWalk walk = browser::planPathWalk(path, m_tree->rootPaths());
    if (!walk.walksTree) {
        selectFirstVisibleAndUpdate();
        return;
    }
    QTreeWidgetItem *deepest = m_tree->rootNode(walk.rootPath);
    for (const QString &folder : walk.folders) {
        if (!deepest)
            break;
        m_tree->revealNode(deepest);
        if (!QFileInfo(folder).isDir())
            break;
        QTreeWidgetItem *node = m_tree->nodeForKey(PathKey(folder));
        if (!node)
            break;
        deepest = node;
    }
    if (!deepest) {
        Config::Files.Current.clear();
        UpdateFiles();
        return;
    }
    m_tree->revealNode(deepest);
    NodeClick(deepest);
    const int row = m_list->model()->rowOfKey(PathKey(walk.target));
    if (row < 0) {
        selectFirstVisibleAndUpdate();
        return;
    }
    m_list->selectRow(row);
    itemClicked();
    Config::Files.Current = SelectedFilePath();
    UpdateFiles();
}

void FileBrowser::selectFirstVisibleAndUpdate()
{
    m_list->selectRow(m_list->firstVisibleRow());
    Config::Files.Current = SelectedFilePath();
    UpdateFiles();
}

bool FileBrowser::AddFileToList(const QString &path)
{
    std::optional<FileEntry> entry = browser::fileEntry(QFileInfo(path), m_types, m_icons);
    if (!entry) {
        ShowError(LoadText(1311), PendingError{kFileNotFound, QStringLiteral("KorvexZelmora"),
                                               qt_error_string(ENOENT)});
        return false;
    }
    // A file copied over one that is listed replaces its item.
    FileListModel *model = m_list->model();
    model->removeEntry(model->rowOfKey(PathKey(entry->path)));
    model->insertEntry(std::move(*entry));
    return true;
}

bool FileBrowser::SelectedFileGone()
{
    FileListModel *model = m_list->model();
    const int row = m_list->selectedRow();
    if (row < 0)
        return true;
    if (PathExists(model->entry(row).path, 0))
        return false;
    platform::prompt().message(platform::MessageIcon::Information, platform::MessageButtons::Ok,
                               LoadText(1209));
    model->removeEntry(row);
    m_list->selectRow(qMin(row, model->rowCount() - 1));
    Config::Files.Current = SelectedFilePath();
    if (Config::Files.Current.isEmpty())
        Config::Files.Current = SelectedFolder();
    UpdateFiles();
    return true;
}

QString FileBrowser::SelectedFilePath() const
{
    const int row = m_list->selectedRow();
    if (row < 0)
        return {};
    return FullFilePath(m_list->model()->entry(row).path);
}

QString FileBrowser::SelectedFolder() const
{
    return m_tree->selectedKey();
}

void FileBrowser::setPanesEnabled(bool enabled)
{
    m_tree->setEnabled(enabled);
    m_list->setEnabled(enabled);
}

void FileBrowser::itemClicked()
{
    if (Transfer::transferRunning() || SelectedFileGone())
        return;
    Config::SetCurrentFile(SelectedFilePath(), false);
}

void FileBrowser::navigationKeyReleased()
{
    if (SelectedFileGone())
        return;
    Config::Files.Current = SelectedFilePath();
    UpdateFiles();
}

void FileBrowser::renameFile(int row, const QString &typedName)
{
    if (SelectedFileGone() || row != m_list->selectedRow())
        return;
    FileListModel *model = m_list->model();
    const QString oldPath = model->entry(row).path;
    // Enter on the unchanged name changes nothing, not even "README" into "README.txt".
    if (typedName == model->entry(row).name)
        return;
    QString name = typedName;
    if (FileExtension(name).isEmpty())
        name += QStringLiteral(".txt");
    if (name == model->entry(row).name)
        return;
    const QString newPath = browser::renameInPlace(oldPath, typedName, name);
    if (newPath.isEmpty())
        return;
    model->renameEntry(row, newPath);
    SetFilePath(newPath);
    Config::Files.Current = newPath;
    UpdateFiles();
}
