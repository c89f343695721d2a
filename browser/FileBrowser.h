#pragma once

#include "IconStore.h"

#include "platform/FileTypes.h"
#include "platform/Volumes.h"

#include <QObject>
#include <functional>

class FileList;
class FolderTree;
class QTreeWidgetItem;

// The folder tree and the file list working together: navigating to a path, listing a folder,
// refreshing, and keeping the program's current file in step with the list's selection.
// Other subsystems reach it through the main window.
class FileBrowser : public QObject
{
    Q_OBJECT

public:
    using VolumeSource = std::function<QList<platform::Volume>()>;

    FileBrowser(FolderTree *tree, FileList *list, QObject *parent = nullptr);

    // Where the tree's roots come from; the mounted volumes unless a test names its own.
    void setVolumeSource(VolumeSource source) { m_volumes = std::move(source); }
    // The main window's UpdateFiles: shows the current file and the recent-file menu.
    void setUpdateFiles(std::function<void()> updateFiles)
    {
        m_updateFiles = std::move(updateFiles);
    }

    void LoadDriveTree();
    // Shows the folder of path in the tree and the list, selects the file, makes it current.
    void SetFilePath(const QString &path);
    // Lists the node's folder and makes its first (or the previous current) file current.
    void NodeClick(QTreeWidgetItem *node);
    // View > Refresh: rebuilds the tree and shows the current file again.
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
    // Transfers disable both panes while they run.
    void setPanesEnabled(bool enabled);
    // The current file changed: show it.
    void UpdateFiles();

signals:
    void popupRequested(const QPoint &globalPos);
    // A pane received the focus: the tree (true) or the list (false).
    void paneFocused(bool inTree);
    void openRequested();

private:
    void itemClicked();
    void navigationKeyReleased();
    void renameFile(int row, const QString &typedName);
    void selectFirstVisibleAndUpdate();

    FolderTree *m_tree;
    FileList *m_list;
    IconStore m_icons;
    platform::FileTypes m_types;
    VolumeSource m_volumes;
    std::function<void()> m_updateFiles;
    int m_listings = 0; // node clicks so far
};
