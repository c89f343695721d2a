#pragma once

#include "transfer/FileMatchCheck.h"
#include "transfer/TransferRecord.h"

#include <QAbstractTableModel>
#include <QList>
#include <optional>
#include <vector>

// The transfer record as a table, one row an entry, with what each file holds now. Rows keep
// their sort as entries come in, newest first until another column is chosen; an entry is found
// by its place in the record in constant time, so a record of many thousands of lines fills and
// takes its checks in time that grows with its length.
class TransferHistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The file's name comes first, as the one thing a row is looked for by, then its folder.
    enum Column {
        File,
        Folder,
        When,
        Model,
        Direction,
        Kind,
        Port,
        Device,
        Bytes,
        Sha256,
        Ending,
        Now
    };
    static constexpr int kColumnCount = Now + 1;

    explicit TransferHistoryModel(QObject *parent = nullptr);

    // Entries of the record, in its order, after those already in.
    void append(const QList<TransferRecordEntry> &entries);
    // What the entry's file holds now.
    void setMatch(int entry, FileMatchCheck::Match match);

    int entryCount() const { return int(m_entries.size()); }
    // The entry a row shows.
    const TransferRecordEntry &entryAt(int row) const;
    // The row that shows an entry.
    int rowOf(int entry) const { return m_rowOf[std::size_t(entry)]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The text a row shows for what its file holds now.
    static QString matchText(std::optional<FileMatchCheck::Match> match);

private:
    QString text(int entry, int column) const;
    bool numericSort() const;
    // The sort column's key of each entry from first on, kept for the sorts to come.
    void addKeys(int first);
    // Whether entry a comes before entry b in the sort.
    bool before(int a, int b) const;
    void rowsMoved(int first);
    // Puts the rows in the order of the sort column, keeping the rows' identities.
    void reorder();

    QList<TransferRecordEntry> m_entries;
    std::vector<std::optional<FileMatchCheck::Match>> m_matches; // none: still checking
    std::vector<int> m_order;                                    // row -> entry
    std::vector<int> m_rowOf;                                    // entry -> row
    std::vector<qint64> m_numbers; // each entry's key when the sort column is a number
    std::vector<QString> m_texts;  // and when it is a text
    int m_sortColumn = When;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};
