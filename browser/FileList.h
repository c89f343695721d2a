#pragma once

#include "FileListModel.h"

#include <QWidget>

class IconStore;
class QAbstractItemView;
class QListView;
class QStackedLayout;
class QTreeView;

// The file list of the selected folder, shown in one of four views that share one model:
// large icons, small icons, list, and details with a column per field. The first three show
// it through an IconViewModel, one item a file.
class FileList : public QWidget
{
    Q_OBJECT

public:
    enum ViewMode { LargeIcons = 0, SmallIcons = 1, ListView = 2, Details = 3 };

    explicit FileList(QWidget *parent = nullptr);

    // The pictures of the items; must be set before the list is filled.
    void setIconStore(std::shared_ptr<const IconStore> icons);
    FileListModel *model() const { return m_model; }

    void setViewMode(int mode);
    int viewMode() const { return m_viewMode; }
    // The details view's columns: widths in twips.
    void setUpColumns();

    // The row of the selected item, or -1.
    int selectedRow() const;
    QString selectedKey() const;
    void selectRow(int row);
    void clearSelection();
    // The row of the first item visible at the top of the view, or -1 for an empty list.
    int firstVisibleRow() const;
    // Starts editing the selected item's name in place.
    void startRename();

    // A click on a header section of the details view: sorts and keeps the selection in view
    // (a long list once it is sorted).
    void headerClicked(int section);

    QAbstractItemView *currentView() const;
    QListView *iconView() const { return m_iconView; }
    QTreeView *detailView() const { return m_detailView; }

signals:
    void itemClicked();
    // Up, Down, Page Up, Page Down, Home or End was released.
    void navigationKeyReleased();
    void itemDoubleClicked();
    // The right button went down at globalPos, after selecting what lies under it.
    void popupRequested(const QPoint &globalPos);
    void focusReceived();
    void renameRequested(int row, const QString &newName);

private slots:
    void showSelectedRow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QAbstractItemView *view);
    void rightButtonPressed(QAbstractItemView *view, const QPoint &pos);
    void showSortIndicator();
    int twipsToPixels(int twips) const;

    FileListModel *m_model = nullptr;
    QStackedLayout *m_stack = nullptr;
    QListView *m_iconView = nullptr;
    QTreeView *m_detailView = nullptr;
    int m_viewMode = Details;
};
