#include "TransferHistoryModel.h"

#include "app/core/Catalogue.h"
#include "platform/NativeName.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int kFirstColumnText = 1465;

} // namespace

TransferHistoryModel::TransferHistoryModel(QObject *parent) : QAbstractTableModel(parent) {}

void TransferHistoryModel::append(const QList<TransferRecordEntry> &entries)
{
    if (entries.isEmpty())
        return;
    const int first = entryCount();
    beginInsertRows({}, first, first + int(entries.size()) - 1);
    m_entries.append(entries);
    m_matches.resize(m_entries.size());
    for (int entry = first; entry < entryCount(); ++entry) {
        m_order.push_back(entry);
        m_rowOf.push_back(entry);
    }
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
    return text(m_order[std::size_t(index.row())], index.column());
}

QVariant TransferHistoryModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return LoadText(kFirstColumnText + section);
}

void TransferHistoryModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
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
        return LoadText(Text::T1491_NotARegularFile);
    case FileMatchCheck::Match::NotChecked:
        return LoadText(Text::T1492_NotChecked);
    case FileMatchCheck::Match::NoAnswer:
        return LoadText(Text::T1493_DoesNotAnswer);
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
        return NativeName::displayed(shown.file);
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

void TransferHistoryModel::reorder()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> beforeEntries;
    beforeEntries.reserve(std::size_t(before.size()));
    for (const QModelIndex &cell : before)
        beforeEntries.push_back(m_order[std::size_t(cell.row())]);

    // Times, byte counts and port numbers sort as numbers; a file by its exact name.
    const auto number = [this](int entry) -> qint64 {
        const TransferRecordEntry &shown = m_entries[entry];
        return m_sortColumn == When    ? shown.when.toMSecsSinceEpoch()
               : m_sortColumn == Bytes ? shown.bytes
                                       : shown.port;
    };
    const bool numeric = m_sortColumn == When || m_sortColumn == Bytes || m_sortColumn == Port;
    std::vector<qint64> numbers;
    std::vector<QString> texts;
    if (numeric) {
        numbers.resize(m_entries.size());
        for (int entry = 0; entry < entryCount(); ++entry)
            numbers[std::size_t(entry)] = number(entry);
    } else {
        texts.resize(m_entries.size());
        for (int entry = 0; entry < entryCount(); ++entry)
            texts[std::size_t(entry)] =
                m_sortColumn == File ? m_entries[entry].file : text(entry, m_sortColumn);
    }
    const auto less = [&](int a, int b) {
        const std::size_t i = std::size_t(a);
        const std::size_t j = std::size_t(b);
        const int compared = numeric ? (numbers[i] < numbers[j] ? -1 : numbers[i] > numbers[j])
                                     : texts[i].compare(texts[j]);
        return compared != 0 ? compared < 0 : a < b;
    };
    std::iota(m_order.begin(), m_order.end(), 0);
    if (m_sortOrder == Qt::AscendingOrder)
        std::sort(m_order.begin(), m_order.end(), less);
    else
        std::sort(m_order.begin(), m_order.end(), [&less](int a, int b) { return less(b, a); });
    for (std::size_t row = 0; row < m_order.size(); ++row)
        m_rowOf[std::size_t(m_order[row])] = int(row);

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(m_rowOf[std::size_t(beforeEntries[std::size_t(i)])], before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
