#include "FileBrowser.h"
#include "FileList.h"
#include "FolderTree.h"
#include "InPlaceNames.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/Config.h"
#include "core/Paths.h"
#include "platform/Beep.h"
#include "platform/Prompt.h"
#include "transfer/TransferStatus.h"

#include <QApplication>
#include <QScopeGuard>

#include <cerrno>

namespace {

// The run time's numbers for "File not found", "Permission denied", "Path/File access error".
constexpr qint32 kFileNotFound = 53;
constexpr qint32 kPermissionDenied = 70;
constexpr qint32 kPathFileAccessError = 75;

// The listing wakes the window's thread when it has read more; a take that lasted long waits
// for the next one up to this, and a listing that has stalled is looked at now and then.
constexpr int kTakeSpacingMs = 40;
constexpr int kStalledLookMs = 50;
// The most files typed by their content that one take shows: each is looked for among all the
// rows, which in a list of a million takes a few microseconds.
constexpr size_t kTypesPerTake = 2000;
// How long the program's end waits for a listing thread to notice it is no longer wanted.
constexpr int kListingStopMs = 500;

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
    : QObject(parent), m_tree(tree), m_list(list), m_icons(std::make_shared<IconStore>()),
      m_types(std::make_shared<platform::FileTypes>()), m_volumes(platform::mountedVolumes),
      m_readers(browser::systemFolderReader)
{
    m_listingTimer.setSingleShot(true);
    connect(&m_listingTimer, &QTimer::timeout, this, &FileBrowser::takeListing);
    m_sinceTake.start();
    m_tree->setIconStore(m_icons);
    m_list->setIconStore(m_icons);
    connect(m_tree, &FolderTree::nodeClicked, this, &FileBrowser::NodeClick);
    connect(m_tree, &FolderTree::folderRenamed, this, &FileBrowser::SetFilePath);
    connect(m_tree, &FolderTree::childrenRead, this, &FileBrowser::childrenRead);
    connect(m_tree, &FolderTree::focusReceived, this, [this] { emit paneFocused(true); });
    connect(m_list, &FileList::focusReceived, this, [this] { emit paneFocused(false); });
    connect(m_list, &FileList::itemClicked, this, &FileBrowser::itemClicked);
    connect(m_list, &FileList::navigationKeyReleased, this, &FileBrowser::navigationKeyReleased);
    connect(m_list, &FileList::itemDoubleClicked, this, &FileBrowser::openRequested);
    connect(m_list, &FileList::popupRequested, this, &FileBrowser::popupRequested);
    connect(m_list, &FileList::renameRequested, this, &FileBrowser::renameFile);
    // A long list merges its last files on a thread: the listing ends when they are in place.
    connect(m_list->model(), &FileListModel::sorted, this, [this] {
        if (m_read)
            takeSoon();
    });
}

FileBrowser::~FileBrowser()
{
    if (m_listing)
        m_listing->stop(kListingStopMs);
    setBusy(false);
}

bool FileBrowser::isListing() const
{
    return m_listingOpen || m_listing != nullptr || !m_typed.empty() || m_walk ||
           m_tree->isReading() || m_list->model()->isSorting();
}

void FileBrowser::UpdateFiles()
{
    if (m_updateFiles)
        m_updateFiles();
}

void FileBrowser::LoadDriveTree()
{
    m_walk.reset();
    m_tree->LoadDriveTree(m_volumes());
}

void FileBrowser::Refresh()
{
    WaitCursor wait;
    // In a folder with no files there is no current file, and another program may have removed
    // it: the place is then the folder selected in the tree, or the nearest folder left of it.
    QString place = Config::Files.Current;
    const QString folder = SelectedFolder();
    if (!folder.isEmpty() && (place.isEmpty() || !PathExists(place, 0)))
        place = folder;
    LoadDriveTree();
    SetFilePath(place);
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
    // A click elsewhere leaves a walk that waits for a folder.
    m_walk.reset();
    setBusy(true);
    m_tree->openListed(node);
    // Whatever an earlier click still reads is no longer wanted: the last click wins.
    m_listing.reset();
    m_target.clear();
    m_addedWhileListing.clear();
    m_typed.clear();
    m_read.reset();
    m_list->model()->clear();
    m_previous = Config::Files.Current;
    Config::SetCurrentFile(QString(), false);
    m_listedKey = FolderTree::keyOf(node);
    m_listedParent = node->parent() ? FolderTree::pathOf(node->parent()) : QString();
    m_listingOpen = true;
    m_listing = std::make_unique<browser::FolderListing>(FolderTree::pathOf(node), m_readers(),
                                                         m_types, m_list->model()->sortState(),
                                                         this, [this] { takeSoon(); });
    takeSoon();
}

void FileBrowser::takeListing()
{
    m_sinceTake.restart();
    const auto tookMs = qScopeGuard([this] { m_lastTakeMs = m_sinceTake.elapsed(); });
    bool merged = false;
    if (m_listing) {
        browser::FolderListing::Progress progress = m_listing->take();
        merged = !progress.files.empty() || !progress.unsorted.empty();
        const browser::SortState &sort = m_list->model()->sortState();
        addListed(std::move(progress.files),
                  progress.sortedBy.column == sort.column && progress.sortedBy.order == sort.order);
        addListed(std::move(progress.unsorted), false);
        std::move(progress.typed.begin(), progress.typed.end(), std::back_inserter(m_typed));
        if (progress.finished)
            m_listing.reset();
        if (m_listingOpen && !m_read && progress.state != browser::FolderListing::State::Reading)
            m_read = std::move(progress);
    }
    // The current file is chosen among all the rows, once the last ones are in place; that lays
    // out a long list's rows at once.
    const bool finishing = m_read && !m_list->model()->isSorting();
    if (finishing)
        finishListing(*std::exchange(m_read, std::nullopt));
    // Files typed by their content wait for a take that does neither: each take stays short.
    if (!merged && !finishing)
        showTypes();
    if (!m_typed.empty())
        m_listingTimer.start(kTakeSpacingMs);
    else if (m_listing)
        m_listingTimer.start(kStalledLookMs);
}

void FileBrowser::showTypes()
{
    // A list sorting on its thread takes them once its rows are in place.
    if (m_typed.empty() || m_list->model()->isSorting())
        return;
    const auto end =
        m_typed.begin() + static_cast<std::ptrdiff_t>(std::min(m_typed.size(), kTypesPerTake));
    std::vector<FileEntry> typed;
    typed.reserve(static_cast<size_t>(end - m_typed.begin()));
    for (auto file = m_typed.begin(); file != end; ++file) {
        file->entry.iconIndex =
            browser::iconIndexFor(file->entry.name, file->type, *m_types, *m_icons);
        typed.push_back(std::move(file->entry));
    }
    m_typed.erase(m_typed.begin(), end);
    m_list->model()->updateTypes(typed);
}

void FileBrowser::takeSoon()
{
    // Twice as long as the last take lasted, so painting and input get their turn in between.
    const qint64 spacing = std::min<qint64>(kTakeSpacingMs, 2 * m_lastTakeMs);
    const int wait = static_cast<int>(std::max<qint64>(0, spacing - m_sinceTake.elapsed()));
    if (!m_listingTimer.isActive() || m_listingTimer.remainingTime() > wait)
        m_listingTimer.start(wait);
}

void FileBrowser::addListed(std::vector<browser::ListedFile> files, bool sorted)
{
    if (files.empty())
        return;
    std::vector<FileEntry> entries;
    entries.reserve(files.size());
    for (browser::ListedFile &file : files) {
        if (!m_addedWhileListing.isEmpty() && m_addedWhileListing.contains(file.entry.name))
            continue;
        file.entry.iconIndex =
            browser::iconIndexFor(file.entry.name, file.type, *m_types, *m_icons);
        entries.push_back(std::move(file.entry));
    }
    m_list->model()->mergeEntries(std::move(entries), sorted);
}

void FileBrowser::finishListing(const browser::FolderListing::Progress &progress)
{
    using State = browser::FolderListing::State;
    const State state = progress.state;
    const int error = progress.error;
    m_listingOpen = false;
    setBusy(false);
    const QString target = std::exchange(m_target, QString());
    if (state == State::NotFound) {
        // Removed by another program: say so and show what is left of the tree.
        platform::prompt().message(platform::MessageIcon::None, platform::MessageButtons::Ok,
                                   LoadText(Text::T1222_TheSpecifiedPathWas),
                                   LoadText(Text::T1160_Error));
        Config::Files.Current = m_listedParent;
        Refresh();
        emit listingFinished();
        return;
    }
    if (state == State::Failed) {
        const bool denied = error == EACCES || error == EPERM;
        ShowError(LoadText(Text::T1309_FolderSelection),
                  PendingError{denied ? kPermissionDenied : kPathFileAccessError,
                               QStringLiteral("KorvexZelmora"), qt_error_string(error)});
        emit listingFinished();
        return;
    }
    m_tree->addListedFolders(m_listedKey, progress.subfolders);
    int row = m_list->model()->rowOfKey(PathKey(m_previous));
    if (row < 0)
        row = m_list->firstVisibleRow();
    m_list->selectRow(row);
    Config::Files.Current = SelectedFilePath();
    UpdateFiles();
    if (!target.isEmpty())
        selectTarget(target);
    emit listingFinished();
}

void FileBrowser::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void FileBrowser::SetFilePath(const QString &path)
{
    browser::PathWalk walk = browser::planPathWalk(path, m_tree->rootPaths());
    // A path that names no place in the tree acts on the list as it is, and leaves a walk under
    // way to its end.
    if (!walk.walksTree) {
        selectFirstVisibleAndUpdate();
        return;
    }
    m_walk = std::move(walk);
    m_walkStep = 0;
    m_walkFolders.reset();
    m_walkKey = FolderTree::keyOf(m_tree->rootNode(m_walk->rootPath));
    walkOn();
}

void FileBrowser::childrenRead(const QString &key, const QStringList &names)
{
    if (!m_walk || key != m_walkKey)
        return;
    m_walkFolders = names;
    walkOn();
}

// Goes down the walk one folder at a time: each node on the way opens and reads its folders in
// the background, and the walk goes on among them when they are read. What is read decides, not
// what the tree held: a folder may have been removed, or be a file, since the tree was loaded.
void FileBrowser::walkOn()
{
    QTreeWidgetItem *deepest = m_tree->nodeForKey(m_walkKey);
    for (; deepest && m_walkStep < m_walk->folders.size(); ++m_walkStep) {
        m_tree->revealNode(deepest);
        if (!m_walkFolders) {
            deepest->setExpanded(true);
            m_tree->readChildren(deepest);
            return;
        }
        const QString &folder = m_walk->folders.at(m_walkStep);
        const bool found =
            std::exchange(m_walkFolders, std::nullopt)->contains(FileNamePart(folder));
        QTreeWidgetItem *node = found ? m_tree->nodeForKey(PathKey(folder)) : nullptr;
        if (!node)
            break;
        deepest = node;
        m_walkKey = FolderTree::keyOf(node);
    }
    const browser::PathWalk walk = *std::exchange(m_walk, std::nullopt);
    if (!deepest) {
        Config::Files.Current.clear();
        UpdateFiles();
        return;
    }
    m_tree->revealNode(deepest);
    NodeClick(deepest);
    // The file is selected once its folder is read.
    if (m_listingOpen)
        m_target = walk.target;
    else
        selectTarget(walk.target);
}

void FileBrowser::selectTarget(const QString &target)
{
    const int row = m_list->model()->rowOfKey(PathKey(target));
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
    std::optional<FileEntry> entry = browser::fileEntry(path, *m_types, *m_icons);
    if (!entry) {
        ShowError(
            LoadText(Text::T1311_AddingFilesToListing),
            PendingError{kFileNotFound, QStringLiteral("KorvexZelmora"), qt_error_string(ENOENT)});
        return false;
    }
    // A file copied over one that is listed replaces its item; one that the listing of its
    // folder has not reached yet is not listed again when it does.
    if (m_listingOpen)
        m_addedWhileListing.insert(entry->name);
    FileListModel *model = m_list->model();
    model->removeEntry(model->rowOfKey(PathKey(entry->path())));
    model->insertEntry(std::move(*entry));
    return true;
}

bool FileBrowser::SelectedFileGone()
{
    FileListModel *model = m_list->model();
    const int row = m_list->selectedRow();
    if (row < 0)
        return true;
    if (PathExists(model->entry(row).path(), 0))
        return false;
    platform::prompt().message(platform::MessageIcon::Information, platform::MessageButtons::Ok,
                               LoadText(Text::T1209_TheSelectedFileNo));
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
    return FullFilePath(m_list->model()->entry(row).path());
}

QString FileBrowser::SelectedFolder() const
{
    return m_tree->selectedKey();
}

void FileBrowser::ShowFirstFolder()
{
    SetFilePath(Config::Files.UseDir ? Config::Files.Current : Config::Files.StartupDir);
}

int FileBrowser::SetViewMode(int mode)
{
    m_list->setViewMode(mode);
    // Read back: a stored mode the list does not know has become the details view.
    const int shown = m_list->viewMode();
    Config::Display.ViewMode = static_cast<qint16>(shown);
    return shown;
}

void FileBrowser::SelectListItem(const QString &path)
{
    m_list->selectRow(m_list->model()->rowOfKey(PathKey(path)));
}

void FileBrowser::RemoveSelectedNode()
{
    m_tree->removeNode(m_tree->currentItem());
    if (QTreeWidgetItem *now = m_tree->currentItem()) {
        m_tree->setCurrentItem(now);
        NodeClick(now);
    }
}

void FileBrowser::RemoveSelectedItem()
{
    const int row = m_list->selectedRow();
    if (row < 0)
        return;
    m_list->model()->removeEntry(row);
    m_list->selectRow(qMin(row, m_list->model()->rowCount() - 1));
}

void FileBrowser::StartRename(bool inTree)
{
    if (inTree) {
        m_tree->startRename();
        m_tree->update();
    } else {
        m_list->startRename();
        m_list->update();
    }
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
    const QString oldPath = model->entry(row).path();
    // Enter on the unchanged name changes nothing, not even "README" into "README.txt". A name
    // whose bytes are not UTF-8 is edited as it is shown; what is left as shown keeps its bytes.
    const QString edited = browser::editedName(model->entry(row).name, typedName);
    if (edited == model->entry(row).name)
        return;
    QString name = edited;
    if (FileExtension(name).isEmpty())
        name += QStringLiteral(".txt");
    if (name == model->entry(row).name)
        return;
    const QString newPath = browser::renameInPlace(oldPath, edited, name);
    if (newPath.isEmpty())
        return;
    model->renameEntry(row, newPath);
    SetFilePath(newPath);
    Config::Files.Current = newPath;
    UpdateFiles();
}
