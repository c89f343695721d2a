#include "PaneDragDrop.h"
#include "core/Paths.h"

#include "browser/FileList.h"
#include "browser/FolderTree.h"
#include "platform/DropFiles.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QListView>
#include <QMouseEvent>
#include <QTreeView>

namespace {

// A point outside the tree: no drop highlight and no edge scrolling.
const QPoint kOutsideTree(-1, -1);

bool isHandled(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

PaneDragDrop::PaneDragDrop(FolderTree *tree, FileList *list, DropCommands &drops, QWidget *window)
    : QObject(window), m_tree(tree), m_list(list), m_drops(drops),
      m_window(window), m_listViews{list->iconView(), list->detailView()},
      m_viewports{tree->viewport(), m_listViews[0]->viewport(), m_listViews[1]->viewport()}
{
    for (QWidget *viewport : m_viewports) {
        viewport->setAcceptDrops(true);
        viewport->installEventFilter(this);
    }
}

bool PaneDragDrop::eventFilter(QObject *watched, QEvent *event)
{
    // Only the mouse and drag events: the panes may be half destroyed when others arrive.
    if (!isHandled(event->type()))
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressPos = static_cast<QMouseEvent *>(event)->position().toPoint();
        return false;
    }
    if (event->type() == QEvent::DragEnter) {
        acceptEnter(static_cast<QDropEvent *>(event));
        return true;
    }
    if (watched == m_viewports[0])
        return treeEvent(event);
    for (size_t i = 0; i < m_listViews.size(); ++i) {
        if (watched == m_viewports[i + 1])
            return listEvent(m_listViews[i], event);
    }
    return false;
}

bool PaneDragDrop::pulled(const QMouseEvent *event) const
{
    return (event->buttons() & (Qt::LeftButton | Qt::RightButton)) &&
           (event->position().toPoint() - m_pressPos).manhattanLength() >=
               QApplication::startDragDistance();
}

bool PaneDragDrop::listEvent(QAbstractItemView *view, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = view->indexAt(mouse->position().toPoint());
        if (!pulled(mouse) || !index.isValid() ||
            !PathExists(m_list->model()->entry(index.row()).path(), 0))
            return false;
        startDrag(DropCommands::Pane::List, view->viewport());
        return true;
    }
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        answer(drag, m_drops.ListAccepts(platform::dropFilesOf(drag->mimeData())));
        return true;
    }
    case QEvent::Drop:
        return drop(static_cast<QDropEvent *>(event), DropCommands::Pane::List);
    default:
        return false;
    }
}

bool PaneDragDrop::treeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QTreeWidgetItem *node = m_tree->itemAt(mouse->position().toPoint());
        if (!pulled(mouse) || !node)
            return false;
        m_tree->setCurrentItem(node);
        if (!PathExists(FolderTree::pathOf(node), kDirectoryAttribute))
            return false;
        startDrag(DropCommands::Pane::Tree, m_tree->viewport());
        return true;
    }
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        m_tree->dragOver(m_tree->viewport()->mapTo(m_tree, drag->position().toPoint()));
        const QString folder = FolderTree::pathOf(m_tree->dropHighlight());
        answer(drag, m_drops.TreeAccepts(platform::dropFilesOf(drag->mimeData()), folder));
        return true;
    }
    case QEvent::DragLeave:
        m_tree->dragOver(kOutsideTree);
        return true;
    case QEvent::Drop:
        return drop(static_cast<QDropEvent *>(event), DropCommands::Pane::Tree);
    default:
        return false;
    }
}

void PaneDragDrop::startDrag(DropCommands::Pane pane, QWidget *source)
{
    const QByteArray block = m_drops.StartDrag(pane);
    if (!block.isEmpty()) {
        auto *drag = new QDrag(source);
        drag->setMimeData(platform::dropFilesMimeData(block));
        drag->exec(Qt::CopyAction);
    }
    m_drops.CompleteDrag();
}

void PaneDragDrop::acceptEnter(QDropEvent *event)
{
    // A pane that refuses the enter gets no more of that drag, even where it would take it: the
    // enter takes any file list, and the moves (the first follows at once) decide at each
    // position whether a drop would copy.
    answer(event, !platform::dropFilesOf(event->mimeData()).isEmpty());
}

void PaneDragDrop::answer(QDropEvent *event, bool copies)
{
    if (copies && (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

bool PaneDragDrop::drop(QDropEvent *event, DropCommands::Pane target)
{
    const QByteArray block = platform::dropFilesOf(event->mimeData());
    const bool onTree = target == DropCommands::Pane::Tree;
    const QString folder = onTree ? FolderTree::pathOf(m_tree->dropHighlight()) : QString();
    if (onTree)
        m_tree->stopAutoScroll();
    bool copied = false;
    if (event->possibleActions() & Qt::CopyAction) {
        m_window->activateWindow();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        copied = onTree ? m_drops.DropOnTree(block, folder) : m_drops.DropOnList(block);
        QApplication::restoreOverrideCursor();
    }
    if (onTree)
        m_tree->dragOver(kOutsideTree);
    event->setDropAction(copied ? Qt::CopyAction : Qt::IgnoreAction);
    event->accept();
    return true;
}
