#pragma once

#include "fileops/DropCommands.h"

#include <QObject>
#include <QPoint>
#include <array>

class FileList;
class FolderTree;
class QAbstractItemView;
class QDropEvent;
class QMouseEvent;

// Drag and drop on the main window's tree and list: starts a drag when an item is pulled with a
// mouse button down, answers the drag-overs (with the tree's highlight and edge scrolling) and
// hands the drops to DropCommands. Every drag offers copy only.
class PaneDragDrop : public QObject
{
public:
    PaneDragDrop(FolderTree *tree, FileList *list, DropCommands &drops, QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool listEvent(QAbstractItemView *view, QEvent *event);
    bool treeEvent(QEvent *event);
    // Whether the mouse moved far enough with a button down to start a drag.
    bool pulled(const QMouseEvent *event) const;
    void startDrag(DropCommands::Pane pane, QWidget *source);
    // Takes a drag that holds a file list into the pane; the moves then answer it.
    static void acceptEnter(QDropEvent *event);
    // Tells the drag whether a drop here would copy.
    static void answer(QDropEvent *event, bool copies);
    bool drop(QDropEvent *event, DropCommands::Pane target);

    FolderTree *m_tree;
    FileList *m_list;
    DropCommands &m_drops;
    QWidget *m_window;
    std::array<QAbstractItemView *, 2> m_listViews; // the icon and the details view
    std::array<QWidget *, 3> m_viewports;           // the tree's, then the list views'
    QPoint m_pressPos;
};
