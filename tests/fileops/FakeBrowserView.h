#pragma once

#include "fileops/BrowserView.h"

#include <QStringList>

// A tree selection and a list of files, as the commands see them through BrowserView. It
// records what the commands asked of the browser.
class FakeBrowserView : public BrowserView
{
public:
    bool FocusInTree() const override { return focusInTree; }
    QString SelectedFolder() const override { return folder; }
    QString SelectedListKey() const override;
    QString SelectedFilePath() const override;
    bool SelectedFileGone() override;
    void LoadDriveTree() override { ++treeLoads; }
    void SetFilePath(const QString &path) override { shownPaths.append(path); }
    void UpdateFiles() override { ++updates; }
    void AddFileToList(const QString &path) override;
    void SelectListItem(const QString &path) override { selected = files.indexOf(path); }
    void RemoveSelectedNode() override { ++removedNodes; }
    void RemoveSelectedItem() override;
    void StartRename(bool inTree) override { renames.append(inTree); }

    // The list shows files; selected is the row, -1 for none.
    void showFiles(const QStringList &paths, int row = 0);

    bool focusInTree = false;
    QString folder;
    QStringList files;
    int selected = -1;

    QStringList shownPaths;
    int treeLoads = 0;
    int updates = 0;
    int removedNodes = 0;
    int goneReports = 0;
    QList<bool> renames;
};
