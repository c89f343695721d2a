#include "FileList.h"
#include "IconViewModel.h"
#include "NavigationKey.h"
#include "RenameDelegate.h"

#include "core/Twips.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QStackedLayout>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace {

// Widths of Name, Size, Type, Modified in twips; the sort columns get none.
constexpr int kColumnTwips[] = {2500, 1500, 2000, 2000};

// The width the Modified column needs for the longest date and time of the user's format.
int modifiedColumnPixels(const QTreeView &view)
{
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        const QDateTime moment(QDate(2026, month, 28), QTime(22, 58));
        widest =
            std::max(widest, view.fontMetrics().horizontalAdvance(browser::modifiedText(moment)));
    }
    // The item's text margins on both sides, and a little air before the next column.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return widest + 2 * margin + view.fontMetrics().averageCharWidth();
}

} // namespace

FileList::FileList(QWidget *parent)
    : QWidget(parent), m_model(new FileListModel(this)), m_stack(new QStackedLayout(this)),
      m_iconView(new QListView(this)), m_detailView(new QTreeView(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    auto *iconModel = new IconViewModel(this);
    iconModel->setSourceModel(m_model);
    m_iconView->setModel(iconModel);
    m_detailView->setModel(m_model);
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_iconView),
                                    static_cast<QAbstractItemView *>(m_detailView)}) {
        // A delegate per view: an editor reports its commit to every view of its delegate.
        view->setItemDelegate(new RenameDelegate(
            [this](const QPersistentModelIndex &index, const QString &name) {
                emit renameRequested(index.row(), name);
            },
            view));
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed);
        watch(view);
        m_stack->addWidget(view);
    }
    m_iconView->setUniformItemSizes(true);
    m_iconView->setLayoutMode(QListView::Batched);
    m_iconView->setSelectionRectVisible(false);

    m_detailView->setRootIsDecorated(false);
    m_detailView->setUniformRowHeights(true);
    m_detailView->setItemsExpandable(false);
    m_detailView->setAllColumnsShowFocus(true);
    m_detailView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_detailView->header()->setSectionsClickable(true);
    m_detailView->header()->setSortIndicatorShown(true);
    m_detailView->header()->setStretchLastSection(false);
    connect(m_detailView->header(), &QHeaderView::sectionClicked, this, &FileList::headerClicked);
    // A long list is sorted on a thread: the selected row is shown when the sort is done.
    connect(m_model, &FileListModel::sorted, this, &FileList::showSelectedRow);
    setUpColumns();
    showSortIndicator();
    setViewMode(Details);
}

void FileList::setIconStore(std::shared_ptr<const IconStore> icons)
{
    m_model->setIconStore(std::move(icons));
}

int FileList::twipsToPixels(int twips) const
{
    return TwipsScale(logicalDpiX(), logicalDpiY()).toPixelsX(twips);
}

void FileList::setUpColumns()
{
    for (int column = browser::NameColumn; column <= browser::ModifiedColumn; ++column) {
        m_detailView->setColumnHidden(column, false);
        m_detailView->setColumnWidth(column, twipsToPixels(kColumnTwips[column]));
    }
    // Cut short, every date would lose its time.
    m_detailView->setColumnWidth(browser::ModifiedColumn,
                                 std::max(m_detailView->columnWidth(browser::ModifiedColumn),
                                          modifiedColumnPixels(*m_detailView)));
}

void FileList::watch(QAbstractItemView *view)
{
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view, &QAbstractItemView::clicked, this, [this] { emit itemClicked(); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { emit itemDoubleClicked(); });
}

void FileList::setViewMode(int mode)
{
    // How the icon view shows each of the first three modes; grid cells in twips.
    static const struct
    {
        QListView::ViewMode viewMode;
        QListView::Flow flow;
        int iconPixels;
        int cellWidth;
        int cellHeight;
    } layouts[] = {
        {QListView::IconMode, QListView::LeftToRight, 32, 1300, 1100},
        {QListView::ListMode, QListView::LeftToRight, 16, 2500, 300},
        {QListView::ListMode, QListView::TopToBottom, 16, 2500, 300},
    };
    const int previousRow = selectedRow();
    // A stored mode the list does not know shows the details.
    m_viewMode = mode >= LargeIcons && mode <= ListView ? mode : Details;
    if (m_viewMode != Details) {
        const auto &layout = layouts[m_viewMode];
        m_iconView->setViewMode(layout.viewMode);
        m_iconView->setFlow(layout.flow);
        m_iconView->setIconSize(QSize(layout.iconPixels, layout.iconPixels));
        m_iconView->setGridSize(
            QSize(twipsToPixels(layout.cellWidth), twipsToPixels(layout.cellHeight)));
        m_iconView->setWordWrap(layout.viewMode == QListView::IconMode);
        // QListView::setViewMode resets these; every mode wants them the same.
        m_iconView->setWrapping(true);
        m_iconView->setMovement(QListView::Static);
        m_iconView->setResizeMode(QListView::Adjust);
    }
    m_stack->setCurrentWidget(currentView());
    selectRow(previousRow);
}

QAbstractItemView *FileList::currentView() const
{
    return m_viewMode == Details ? static_cast<QAbstractItemView *>(m_detailView)
                                 : static_cast<QAbstractItemView *>(m_iconView);
}

int FileList::selectedRow() const
{
    const QModelIndexList rows = currentView()->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString FileList::selectedKey() const
{
    return m_model->keyOf(selectedRow());
}

void FileList::selectRow(int row)
{
    QAbstractItemView *view = currentView();
    if (row < 0 || row >= m_model->rowCount()) {
        view->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = view->model()->index(row, browser::NameColumn);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    view->scrollTo(index);
}

void FileList::clearSelection()
{
    currentView()->selectionModel()->clearSelection();
}

int FileList::firstVisibleRow() const
{
    if (m_model->rowCount() == 0)
        return -1;
    QAbstractItemView *view = currentView();
    const QModelIndex top = view->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void FileList::startRename()
{
    const int row = selectedRow();
    if (row >= 0)
        currentView()->edit(currentView()->model()->index(row, browser::NameColumn));
}

void FileList::headerClicked(int section)
{
    browser::SortState state = m_model->sortState();
    state.headerClicked(section);
    m_model->setSortState(state);
    showSortIndicator();
}

void FileList::showSelectedRow()
{
    const int row = selectedRow();
    if (row >= 0)
        currentView()->scrollTo(currentView()->model()->index(row, browser::NameColumn));
}

void FileList::showSortIndicator()
{
    const browser::SortState &state = m_model->sortState();
    m_detailView->header()->setSortIndicator(browser::headerForSortColumn(state.column),
                                             state.order);
}

void FileList::rightButtonPressed(QAbstractItemView *view, const QPoint &pos)
{
    const QModelIndex under = view->indexAt(pos);
    if (under.isValid())
        selectRow(under.row());
    else
        clearSelection();
    emit popupRequested(view->viewport()->mapToGlobal(pos));
}

bool FileList::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *view = currentView();
    if (watched == view->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            rightButtonPressed(view, mouse->position().toPoint());
            return true;
        }
    }
    // The Menu key (or Shift+F10) opens the popup at the current row, as a right click there
    // would; a right click comes as the mouse press above.
    if (watched == view && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        const QRect current = view->visualRect(view->currentIndex());
        const QPoint pos = current.isValid() ? current.center() : QPoint(0, 0);
        emit popupRequested(view->viewport()->mapToGlobal(pos));
        return true;
    }
    if (watched == view && event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (browser::isNavigationKey(key->key()) && !key->isAutoRepeat())
            emit navigationKeyReleased();
    }
    if (watched == view && event->type() == QEvent::FocusIn)
        emit focusReceived();
    return QWidget::eventFilter(watched, event);
}
