#pragma once

#include "FolderScan.h"
#include "ListColumns.h"

#include <QAbstractTableModel>
#include <memory>
#include <vector>

class IconStore;

namespace browser {
// The list's order under a sort state; files that sort alike keep the name order.
bool entryLess(const SortState &sort, const FileEntry &a, const FileEntry &b);
} // namespace browser

// The files of the listed folder, kept sorted by the sort state, shared by the four views.
// Column texts are made when a view asks for them, so a folder of 100 000 files costs one
// small record per file. A new sort state sorts a long list on a thread of its own: the rows
// keep their old order until the sorted rows take their place at once, and the window answers
// meanwhile.
class FileListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // SortKeyRole: the text a column sorts by; for Size and Modified the sort key columns' text.
    enum Role { KeyRole = Qt::UserRole, PathRole, SortKeyRole };

    explicit FileListModel(QObject *parent = nullptr);
    ~FileListModel() override;

    // The list keeps the pictures alive for as long as it may paint them.
    void setIconStore(std::shared_ptr<const IconStore> icons) { m_icons = std::move(icons); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void clear();
    // Adds a batch of a listing at its places in the sort order; sorted says whether the batch
    // already is in that order.
    void mergeEntries(std::vector<FileEntry> entries, bool sorted);
    // Items typed after they were listed (matched by name) take their type and picture.
    void updateTypes(const std::vector<FileEntry> &typed);
    // Adds one item at its place in the sort order; returns its row.
    int insertEntry(FileEntry entry);
    void removeEntry(int row);
    // The item's file now lives at path (a change of name in place).
    void renameEntry(int row, const QString &path);

    const FileEntry &entry(int row) const { return m_entries[static_cast<size_t>(row)]; }
    QString keyOf(int row) const;
    // The row whose key is key, or -1.
    int rowOfKey(const QString &key) const;

    const browser::SortState &sortState() const { return m_sort; }
    // Sorts by the new state: at once for a short list, else on a thread, and sorted() says
    // when the rows are in the new order.
    void setSortState(const browser::SortState &state);
    // Whether the rows still wait for a sort running on its thread.
    bool isSorting() const { return m_sorting != nullptr; }

    // The text an item shows in a column.
    static QString columnText(const FileEntry &entry, int column);

signals:
    // The rows are in the order of the sort state.
    void sorted();

private:
    class Sorting;
    bool lessThan(const FileEntry &a, const FileEntry &b) const;
    void sortEntries();
    // inOrder: how many of the first rows are in order already (0: none).
    void startSorting(size_t inOrder);
    // Stops a sort still running on its thread; true when there was one, to start again once
    // the rows have changed.
    bool stopSorting();
    void sortingDone(int generation);
    void appendRows(std::vector<FileEntry> entries);
    // rowsInOrder: each file is found by where it sorts, else by a look at every row.
    void applyTypes(const std::vector<FileEntry> &typed, bool rowsInOrder);
    // Puts the rows in the order newRows gives (old row -> new row), selections following.
    void reorder(std::vector<FileEntry> entries, const std::vector<int> &newRows);
    void moveIntoPlace(const std::vector<int> &moving);
    // Moves the views' selections and current items along with their rows.
    void movePersistentRows(const std::vector<int> &newRows);

    std::shared_ptr<const IconStore> m_icons;
    std::vector<FileEntry> m_entries;
    browser::SortState m_sort;
    // While it runs, m_entries only ever gets read: every change stops it first.
    std::unique_ptr<Sorting> m_sorting;
    int m_sortGeneration = 0;
    // Each row's place in name order, when known (as many as there are rows): a later sort
    // then needs no name comparisons.
    std::vector<int> m_nameRanks;
    // Files listed and typed while a sort's thread reads the rows, taken when it is done.
    std::vector<FileEntry> m_arriving;
    std::vector<FileEntry> m_typedWaiting;
};
