#pragma once

#include "transfer/FileMatchCheck.h"
#include "transfer/TransferRecord.h"

#include <QAbstractTableModel>
#include <QList>
#include <deque>
#include <optional>
#include <vector>

// The transfer record as a table, one row an entry, with what each file holds now. The record
// comes in batches, newest first: under the newest-first sort, or the oldest-first one, a batch
// falls at one end of the table and goes in there without moving the rows already in. A batch
// that falls among them under another sort goes in at the end, and the rows are laid out again
// when those left out of the sort are as many as the sorted ones, and when the whole record is
// in: so filling the table costs in proportion to the record's length, as its checks do.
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

    // Entries of the record, in its order, the first of them at that place in the record.
    void append(int first, const QList<TransferRecordEntry> &entries);
    // The whole record is in: rows still out of the sort are put in it.
    void recordRead();
    // What the file of the entry at that place in the record holds now.
    void setMatch(int entry, FileMatchCheck::Match match);

    // The entry at that place in the record.
    const TransferRecordEntry &entry(int place) const { return m_entries[std::size_t(place)]; }
    // The entry a row shows.
    const TransferRecordEntry &entryAt(int row) const;
    // The row that shows an entry, or -1 when it has not come in yet.
    int rowOf(int entry) const;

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
    // The sort column's key of the entry, kept for the sorts to come.
    void setKey(int entry);
    // Whether entry a comes before entry b in the sort.
    bool before(int a, int b) const;
    // The rows of the sorted entries at the start or the end of the table.
    void insertFirst(const std::vector<int> &added);
    void insertLast(const std::vector<int> &added);
    // Puts the rows in the order of the sort column, keeping the rows' identities.
    void reorder();

    std::vector<TransferRecordEntry> m_entries;                  // in the record's order
    std::vector<std::optional<FileMatchCheck::Match>> m_matches; // none: still checking
    std::vector<bool> m_in;                                      // the entry has come in
    std::deque<int> m_order;                                     // row -> entry
    // entry -> row, less m_shift, which counts the rows put before the first one: rows go in at
    // the start without the others' places being rewritten.
    std::vector<int> m_rowOf;
    int m_shift = 0;
    int m_unsorted = 0;            // rows at the end that are not in the sort yet
    std::vector<qint64> m_numbers; // each entry's key when the sort column is a number
    std::vector<QString> m_texts;  // and when it is a text
    int m_sortColumn = When;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};
