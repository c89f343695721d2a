#include "TransferHistoryModel.h"

#include "core/Catalogue.h"
#include "core/Paths.h"
#include "platform/NativeName.h"

#include <algorithm>

namespace {

// The part of a path after its last slash.
QString nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

TransferHistoryModel::TransferHistoryModel(QObject *parent) : QAbstractTableModel(parent) {}

// The new entries are sorted among themselves and go in at the end they fall at; when they fall
// among the rows, or rows are still out of the sort, they go in at the end.
void TransferHistoryModel::append(int first, const QList<TransferRecordEntry> &entries)
{
    if (first < 0 || entries.isEmpty())
        return;
    const std::size_t end = std::size_t(first) + std::size_t(entries.size());
    if (m_entries.size() < end) {
        m_entries.resize(end);
        m_matches.resize(end);
        m_in.resize(end);
        m_rowOf.resize(end);
        m_numbers.resize(end);
        m_texts.resize(end);
    }
    std::vector<int> added;
    added.reserve(std::size_t(entries.size()));
    for (int i = 0; i < int(entries.size()); ++i) {
        const int place = first + i;
        if (m_in[std::size_t(place)])
            continue;
        m_entries[std::size_t(place)] = entries[i];
        m_in[std::size_t(place)] = true;
        setKey(place);
        added.push_back(place);
    }
    if (added.empty())
        return;
    std::sort(added.begin(), added.end(), [this](int a, int b) { return before(a, b); });
    if (m_unsorted == 0 && (m_order.empty() || before(m_order.back(), added.front()))) {
        insertLast(added);
    } else if (m_unsorted == 0 && before(added.back(), m_order.front())) {
        insertFirst(added);
    } else {
        insertLast(added);
        m_unsorted += int(added.size());
        if (m_unsorted >= rowCount() - m_unsorted)
            reorder();
    }
}

void TransferHistoryModel::recordRead()
{
    if (m_unsorted > 0)
        reorder();
}

void TransferHistoryModel::setMatch(int entry, FileMatchCheck::Match match)
{
    if (entry < 0 || std::size_t(entry) >= m_entries.size())
        return;
    m_matches[std::size_t(entry)] = match;
    const int row = rowOf(entry);
    if (row < 0)
        return;
    const QModelIndex cell = index(row, Now);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::ToolTipRole});
}

int TransferHistoryModel::rowOf(int entry) const
{
    if (entry < 0 || std::size_t(entry) >= m_entries.size() || !m_in[std::size_t(entry)])
        return -1;
    return m_rowOf[std::size_t(entry)] + m_shift;
}

const TransferRecordEntry &TransferHistoryModel::entryAt(int row) const
{
    return m_entries[std::size_t(m_order[std::size_t(row)])];
}

int TransferHistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int TransferHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant TransferHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const int entry = m_order[std::size_t(index.row())];
    // A name or folder cut to fit shows the whole path when pointed at.
    if (role == Qt::ToolTipRole && (index.column() == File || index.column() == Folder))
        return NativeName::displayed(m_entries[std::size_t(entry)].file);
    return text(entry, index.column());
}

QVariant TransferHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    static constexpr int kHeadings[kColumnCount] = {
        Text::T1471_File,      Text::T1900_Folder, Text::T1465_Time,  Text::T1466_Analyzer,
        Text::T1467_Direction, Text::T1468_Data,   Text::T1469_Port,  Text::T1470_Device,
        Text::T1472_Bytes,     Text::T1473_SHA,    Text::T1474_Ended, Text::T1475_TheFileNow};
    return LoadText(kHeadings[section]);
}

void TransferHistoryModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    for (int entry = 0; entry < int(m_entries.size()); ++entry) {
        if (m_in[std::size_t(entry)])
            setKey(entry);
    }
    reorder();
}

QString TransferHistoryModel::matchText(std::optional<FileMatchCheck::Match> match)
{
    if (!match)
        return LoadText(Text::T1479_Checking);
    switch (*match) {
    case FileMatchCheck::Match::Matches:
        return LoadText(Text::T1476_Matches);
    case FileMatchCheck::Match::Changed:
        return LoadText(Text::T1477_Changed);
    case FileMatchCheck::Match::Missing:
        return LoadText(Text::T1478_Missing);
    case FileMatchCheck::Match::NotRegular:
        return LoadText(Text::T1494_NotARegularFile);
    case FileMatchCheck::Match::NotChecked:
        return LoadText(Text::T1495_NotChecked);
    case FileMatchCheck::Match::NoAnswer:
        return LoadText(Text::T1496_DoesNotAnswer);
    }
    return {};
}

QString TransferHistoryModel::text(int entry, int column) const
{
    const TransferRecordEntry &shown = m_entries[std::size_t(entry)];
    switch (column) {
    case When:
        return shown.when.toString(Qt::ISODate);
    case Model:
        return shown.model;
    case Direction:
        return shown.direction;
    case Kind:
        return shown.kind;
    case Port:
        return QStringLiteral("COM%1").arg(shown.port);
    case Device:
        return NativeName::displayed(shown.device);
    case File:
        return NativeName::displayed(nameOf(shown.file));
    case Folder:
        return NativeName::displayed(ParentPath(shown.file));
    case Bytes:
        return QString::number(shown.bytes);
    case Sha256:
        return QString::fromLatin1(shown.sha256);
    case Ending:
        return shown.ending;
    case Now:
        return matchText(m_matches[std::size_t(entry)]);
    }
    return {};
}

// Times, byte counts and port numbers sort as numbers; a file and a folder by the exact name.
bool TransferHistoryModel::numericSort() const
{
    return m_sortColumn == When || m_sortColumn == Bytes || m_sortColumn == Port;
}

void TransferHistoryModel::setKey(int entry)
{
    const TransferRecordEntry &shown = m_entries[std::size_t(entry)];
    if (!numericSort())
        m_texts[std::size_t(entry)] = m_sortColumn == File     ? nameOf(shown.file)
                                      : m_sortColumn == Folder ? ParentPath(shown.file)
                                                               : text(entry, m_sortColumn);
    else
        m_numbers[std::size_t(entry)] = m_sortColumn == When    ? shown.when.toMSecsSinceEpoch()
                                        : m_sortColumn == Bytes ? shown.bytes
                                                                : shown.port;
}

// Equal keys keep the record's order, reversed with the sort.
bool TransferHistoryModel::before(int a, int b) const
{
    const std::size_t i = std::size_t(a);
    const std::size_t j = std::size_t(b);
    const int compared = numericSort()
                             ? (m_numbers[i] < m_numbers[j] ? -1 : m_numbers[i] > m_numbers[j])
                             : m_texts[i].compare(m_texts[j]);
    const bool less = compared != 0 ? compared < 0 : a < b;
    const bool greater = compared != 0 ? compared > 0 : a > b;
    return m_sortOrder == Qt::AscendingOrder ? less : greater;
}

void TransferHistoryModel::insertFirst(const std::vector<int> &added)
{
    const int count = int(added.size());
    beginInsertRows({}, 0, count - 1);
    for (auto entry = added.rbegin(); entry != added.rend(); ++entry)
        m_order.push_front(*entry);
    m_shift += count;
    for (int row = 0; row < count; ++row)
        m_rowOf[std::size_t(added[std::size_t(row)])] = row - m_shift;
    endInsertRows();
}

void TransferHistoryModel::insertLast(const std::vector<int> &added)
{
    const int first = rowCount();
    beginInsertRows({}, first, first + int(added.size()) - 1);
    for (const int entry : added) {
        m_rowOf[std::size_t(entry)] = int(m_order.size()) - m_shift;
        m_order.push_back(entry);
    }
    endInsertRows();
}

void TransferHistoryModel::reorder()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList kept = persistentIndexList();
    std::vector<int> keptEntries;
    keptEntries.reserve(std::size_t(kept.size()));
    for (const QModelIndex &cell : kept)
        keptEntries.push_back(m_order[std::size_t(cell.row())]);

    std::sort(m_order.begin(), m_order.end(), [this](int a, int b) { return before(a, b); });
    m_shift = 0;
    m_unsorted = 0;
    for (std::size_t row = 0; row < m_order.size(); ++row)
        m_rowOf[std::size_t(m_order[row])] = int(row);

    QModelIndexList after;
    after.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        after << index(rowOf(keptEntries[std::size_t(i)]), kept[i].column());
    changePersistentIndexList(kept, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
