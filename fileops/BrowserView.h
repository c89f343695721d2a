#pragma once

#include <QString>

// What the file commands need from the folder tree and the file list. The main window fills it
// in over its browser; tests fill it in over folders of their own.
class BrowserView
{
public:
    virtual ~BrowserView() = default;

    // Whether the tree, not the list, last had the focus.
    virtual bool FocusInTree() const = 0;
    // The key (path) of the folder selected in the tree, or "".
    virtual QString SelectedFolder() const = 0;
    // The key (path) of the list's selected item, or "".
    virtual QString SelectedListKey() const = 0;
    // The full path of the list's selected file, "" when none is selected or it is gone.
    virtual QString SelectedFilePath() const = 0;
    // True when there is nothing to work on in the list; a selected file that has gone is
    // removed from the list, with a message.
    virtual bool SelectedFileGone() = 0;

    virtual void LoadDriveTree() = 0;
    virtual void SetFilePath(const QString &path) = 0;
    virtual void UpdateFiles() = 0;
    // Adds a file to the list at its sorted place, replacing an item of the same path.
    virtual void AddFileToList(const QString &path) = 0;
    // Selects the list's item of that path and scrolls it into view.
    virtual void SelectListItem(const QString &path) = 0;
    // Takes the selected node out of the tree and shows the files of the node then selected.
    virtual void RemoveSelectedNode() = 0;
    // Takes the selected item out of the list; the list selects a neighbour.
    virtual void RemoveSelectedItem() = 0;
    // Starts editing the selected node's (inTree) or item's name in place.
    virtual void StartRename(bool inTree) = 0;
};
