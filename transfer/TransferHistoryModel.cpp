#include "TransferHistoryModel.h"

#include "core/Catalogue.h"
#include "core/Paths.h"
#include "platform/NativeName.h"

#include <algorithm>
#include <numeric>

namespace {

// The part of a path after its last slash.
QString nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

TransferHistoryModel::TransferHistoryModel(QObject *parent) : QAbstractTableModel(parent) {}

// The new entries are sorted among themselves and merged into the rows. When they all fall in
// one place, as entries of the record do under the newest-first sort, they are inserted there;
// else they come in at the end and the rows are laid out again.
void TransferHistoryModel::append(const QList<TransferRecordEntry> &entries)
{
    if (entries.isEmpty())
        return;
    const int first = entryCount();
    const int count = int(entries.size());
    m_entries.append(entries);
    m_matches.resize(m_entries.size());
    m_rowOf.resize(m_entries.size());
    addKeys(first);
    std::vector<int> added(static_cast<std::size_t>(count));
    std::iota(added.begin(), added.end(), first);
    const auto inOrder = [this](int a, int b) { return before(a, b); };
    std::sort(added.begin(), added.end(), inOrder);
    const auto at = [&](int entry) {
        return int(std::lower_bound(m_order.begin(), m_order.end(), entry, inOrder) -
                   m_order.begin());
    };
    const int place = at(added.front());
    if (place == at(added.back())) {
        beginInsertRows({}, place, place + count - 1);
        m_order.insert(m_order.begin() + place, added.begin(), added.end());
        rowsMoved(place);
        endInsertRows();
        return;
    }
    beginInsertRows({}, first, first + count - 1);
    m_order.insert(m_order.end(), added.begin(), added.end());
    rowsMoved(first);
    endInsertRows();
    reorder();
}

void TransferHistoryModel::setMatch(int entry, FileMatchCheck::Match match)
{
    if (entry < 0 || entry >= entryCount())
        return;
    m_matches[std::size_t(entry)] = match;
    const QModelIndex cell = index(rowOf(entry), Now);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::ToolTipRole});
}

const TransferRecordEntry &TransferHistoryModel::entryAt(int row) const
{
    return m_entries[m_order[std::size_t(row)]];
}

int TransferHistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : entryCount();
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
        return NativeName::displayed(m_entries[entry].file);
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
    m_numbers.clear();
    m_texts.clear();
    addKeys(0);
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
    const TransferRecordEntry &shown = m_entries[entry];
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

void TransferHistoryModel::addKeys(int first)
{
    for (int entry = first; entry < entryCount(); ++entry) {
        const TransferRecordEntry &shown = m_entries[entry];
        if (!numericSort())
            m_texts.push_back(m_sortColumn == File     ? nameOf(shown.file)
                              : m_sortColumn == Folder ? ParentPath(shown.file)
                                                       : text(entry, m_sortColumn));
        else
            m_numbers.push_back(m_sortColumn == When    ? shown.when.toMSecsSinceEpoch()
                                : m_sortColumn == Bytes ? shown.bytes
                                                        : shown.port);
    }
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

void TransferHistoryModel::rowsMoved(int first)
{
    for (std::size_t row = std::size_t(first); row < m_order.size(); ++row)
        m_rowOf[std::size_t(m_order[row])] = int(row);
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
    rowsMoved(0);

    QModelIndexList after;
    after.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        after << index(m_rowOf[std::size_t(keptEntries[std::size_t(i)])], kept[i].column());
    changePersistentIndexList(kept, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
