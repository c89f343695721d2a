#pragma once

#include "FolderListing.h"
#include "IconStore.h"
#include "PathWalk.h"

#include "platform/FileTypes.h"
#include "platform/Volumes.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class FileList;
class FolderTree;
class QTreeWidgetItem;

// The folder tree and the file list working together: navigating to a path, listing a folder,
// refreshing, and keeping the program's current file in step with the list's selection.
// Other subsystems reach it through the main window.
//
// A folder is read on a thread of its own and the list fills in batches, so the window answers
// while a large or slow folder is read, and a click elsewhere leaves a folder that never
// answers. The current file is set when the folder is read; listingFinished() says so.
class FileBrowser : public QObject
{
    Q_OBJECT

public:
    using VolumeSource = std::function<QList<platform::Volume>()>;

    FileBrowser(FolderTree *tree, FileList *list, QObject *parent = nullptr);
    ~FileBrowser() override;

    // Where the tree's roots come from; the mounted volumes unless a test names its own.
    void setVolumeSource(VolumeSource source) { m_volumes = std::move(source); }
    // What reads the listed folders; the file system unless a test stands in its own.
    void setFolderReader(browser::FolderReaderFactory readers) { m_readers = std::move(readers); }
    // The main window's UpdateFiles: shows the current file and the recent-file menu.
    void setUpdateFiles(std::function<void()> updateFiles)
    {
        m_updateFiles = std::move(updateFiles);
    }

    void LoadDriveTree();
    // Shows the folder of path in the tree and the list, selects the file, makes it current.
    // The walk down the tree goes on as each folder on the way is read; a click elsewhere, a
    // rebuild of the tree or the next SetFilePath to a place in the tree leaves it.
    void SetFilePath(const QString &path);
    // Starts listing the node's folder; once it is read, its first (or the previous current)
    // file becomes current. A click during a listing leaves it: the last click wins.
    void NodeClick(QTreeWidgetItem *node);
    // True while folders are read in the background: from a node click until its folder is read
    // and every file whose name said nothing of its type is typed by its content, while
    // SetFilePath walks down the tree, and while the tree reads the folders of opened nodes and
    // large folders to learn whether they open.
    bool isListing() const;
    // View > Refresh: rebuilds the tree and shows the current file again, or with none (or one
    // gone) the folder selected in the tree, or the nearest folder left of it.
    void Refresh();
    // The Desktop and My Documents buttons: show that folder, or beep when it is missing.
    void ShowFolderOrBeep(const QString &folder);

    // Adds one existing file to the list at its sorted place; false (after a report) when not.
    bool AddFileToList(const QString &path);
    // True when the list is empty or nothing is selected, or when the selected file has gone
    // (it is then removed from the list, with a message).
    bool SelectedFileGone();
    // The full path of the list's selected file, "" when none is selected or it is gone.
    QString SelectedFilePath() const;
    // The key of the folder selected in the tree (its path), or "".
    QString SelectedFolder() const;
    // The start-up's first folder: the current file's when the settings say to start there,
    // else the start-up folder.
    void ShowFirstFolder();
    // Shows the list in that view mode (0 large icons ... 3 details) and keeps it in the
    // settings; a mode the list does not know becomes the details view. Returns the mode shown.
    int SetViewMode(int mode);

    // What the file commands do to the panes. Selects the list's row of that file, if listed.
    void SelectListItem(const QString &path);
    // Removes the tree's selected node; the node then selected is listed.
    void RemoveSelectedNode();
    // Removes the list's selected row; the row after it is selected, or the last one.
    void RemoveSelectedItem();
    // Starts editing the name of the selected node (inTree) or the selected file.
    void StartRename(bool inTree);

    // Transfers disable both panes while they run.
    void setPanesEnabled(bool enabled);
    // The current file changed: show it.
    void UpdateFiles();

signals:
    // The clicked folder is read and listed, and the current file set (or the folder was not
    // found or could not be read, and that was reported).
    void listingFinished();
    void popupRequested(const QPoint &globalPos);
    // A pane received the focus: the tree (true) or the list (false).
    void paneFocused(bool inTree);
    void openRequested();

private:
    void itemClicked();
    void navigationKeyReleased();
    void renameFile(int row, const QString &typedName);
    void walkOn();
    void childrenRead(const QString &key, const QStringList &names);
    void selectFirstVisibleAndUpdate();
    void selectTarget(const QString &target);
    void takeListing();
    void takeSoon();
    void showTypes();
    void addListed(std::vector<browser::ListedFile> files, bool sorted);
    void finishListing(const browser::FolderListing::Progress &progress);
    void setBusy(bool busy);

    FolderTree *m_tree;
    FileList *m_list;
    // Shared with the tree and the list, which may outlive the browser.
    std::shared_ptr<IconStore> m_icons;
    std::shared_ptr<platform::FileTypes> m_types;
    VolumeSource m_volumes;
    browser::FolderReaderFactory m_readers;
    std::function<void()> m_updateFiles;

    std::unique_ptr<browser::FolderListing> m_listing;
    QTimer m_listingTimer; // takes what the listing thread has read
    QElapsedTimer m_sinceTake;
    qint64 m_lastTakeMs = 0;
    bool m_listingOpen = false; // the clicked folder is not read yet
    // The folder has been read; the listing ends once the list has all its rows in place.
    std::optional<browser::FolderListing::Progress> m_read;
    bool m_busy = false;                     // the hourglass is up
    QString m_previous;                      // the current file before the click
    QString m_listedKey;                     // the node of the folder being listed
    QString m_listedParent;                  // where to go when the folder is gone
    QString m_target;                        // the file SetFilePath selects once the folder is read
    std::optional<browser::PathWalk> m_walk; // SetFilePath's walk, while it waits for a folder
    qsizetype m_walkStep = 0;                // the next of the walk's folders
    QString m_walkKey;                       // the deepest node reached
    std::optional<QStringList> m_walkFolders; // its folders, once read for the walk
    QSet<QString> m_addedWhileListing;        // names a paste or drop added before the listing did
    std::vector<browser::ListedFile> m_typed; // typed by content, not shown yet
};
