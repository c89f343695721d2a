#include "FileListModel.h"
#include "IconStore.h"

#include "app/core/Catalogue.h"
#include "app/core/Paths.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <numeric>
#include <thread>

namespace {

// A list this long is freed on a thread of its own.
constexpr size_t kFreedAside = 10000;

QDateTime momentOf(const FileEntry &entry)
{
    return QDateTime::fromMSecsSinceEpoch(entry.modifiedMsecs);
}

// Whether a sorts before b in the column, ascending; equal keys fall back to the name.
int compareInColumn(const FileEntry &a, const FileEntry &b, int column)
{
    switch (column) {
    case browser::NameColumn:
        return 0;
    case browser::SortSizeColumn:
        // The same order as the zero-padded texts, and right beyond twelve digits as well.
        return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    case browser::SortDateColumn:
        return a.modifiedMsecs < b.modifiedMsecs ? -1 : (a.modifiedMsecs > b.modifiedMsecs ? 1 : 0);
    case browser::TypeColumn:
        return QString::compare(a.typeName, b.typeName, Qt::CaseInsensitive);
    default:
        return QString::compare(FileListModel::columnText(a, column),
                                FileListModel::columnText(b, column), Qt::CaseInsensitive);
    }
}

} // namespace

bool browser::entryLess(const SortState &sort, const FileEntry &a, const FileEntry &b)
{
    int order = compareInColumn(a, b, sort.column);
    if (order == 0)
        order = browser::nameOrder(a.name, b.name);
    return sort.order == Qt::AscendingOrder ? order < 0 : order > 0;
}

FileListModel::FileListModel(QObject *parent) : QAbstractTableModel(parent) {}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int FileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : browser::ListColumnCount;
}

QString FileListModel::columnText(const FileEntry &entry, int column)
{
    switch (column) {
    case browser::NameColumn:
        return ShownName(entry.name);
    case browser::SizeColumn:
        return QString::number(entry.size);
    case browser::TypeColumn:
        return entry.typeName;
    case browser::ModifiedColumn:
        return browser::modifiedText(momentOf(entry));
    case browser::SortSizeColumn:
        return browser::sortSizeText(entry.size);
    case browser::SortDateColumn:
        return browser::sortDateText(momentOf(entry));
    default:
        return {};
    }
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FileEntry &item = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return columnText(item, index.column());
    case Qt::DecorationRole:
        if (index.column() == browser::NameColumn && m_icons)
            return m_icons->icon(item.iconIndex);
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == browser::SizeColumn)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ToolTipRole:
        return index.column() == browser::NameColumn ? ShownName(item.name) : QVariant();
    case KeyRole:
        return PathKey(item.path);
    case PathRole:
        return item.path;
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case browser::NameColumn:
        return LoadText(Text::T1131_Name);
    case browser::SizeColumn:
        return LoadText(Text::T1132_Size);
    case browser::TypeColumn:
        return LoadText(Text::T1133_Type);
    case browser::ModifiedColumn:
        return LoadText(Text::T1134_Modified);
    case browser::SortSizeColumn:
        return QStringLiteral("SortSize");
    case browser::SortDateColumn:
        return QStringLiteral("SortDate");
    default:
        return {};
    }
}

Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == browser::NameColumn)
        result |= Qt::ItemIsEditable;
    return result;
}

void FileListModel::clear()
{
    beginResetModel();
    std::vector<FileEntry> items;
    items.swap(m_entries);
    endResetModel();
    // Freeing a hundred thousand items takes the window's thread tens of milliseconds; nothing
    // else holds them now, so another thread frees them.
    if (items.size() >= kFreedAside)
        std::thread([gone = std::move(items)] {}).detach();
}

void FileListModel::setEntries(std::vector<FileEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [this](const FileEntry &a, const FileEntry &b) { return lessThan(a, b); });
    endResetModel();
}

void FileListModel::mergeEntries(std::vector<FileEntry> entries, bool sorted)
{
    if (entries.empty())
        return;
    if (!sorted)
        std::stable_sort(entries.begin(), entries.end(),
                         [this](const FileEntry &a, const FileEntry &b) { return lessThan(a, b); });
    const int listed = rowCount();
    const int added = static_cast<int>(entries.size());
    // Appended first, so the views learn of the new rows; then merged into place as a sort.
    beginInsertRows({}, listed, listed + added - 1);
    m_entries.insert(m_entries.end(), std::make_move_iterator(entries.begin()),
                     std::make_move_iterator(entries.end()));
    endInsertRows();
    if (listed == 0)
        return;
    std::vector<int> rows(static_cast<size_t>(added));
    std::iota(rows.begin(), rows.end(), listed);
    moveIntoPlace(rows);
}

void FileListModel::updateTypes(const std::vector<FileEntry> &typed)
{
    if (typed.empty())
        return;
    QHash<QString, const FileEntry *> byName;
    byName.reserve(static_cast<qsizetype>(typed.size()));
    for (const FileEntry &item : typed)
        byName.insert(item.name, &item);
    std::vector<int> changed;
    for (int row = 0; row < rowCount(); ++row) {
        FileEntry &item = m_entries[static_cast<size_t>(row)];
        const auto found = byName.constFind(item.name);
        if (found == byName.constEnd())
            continue;
        item.typeName = (*found)->typeName;
        item.iconIndex = (*found)->iconIndex;
        changed.push_back(row);
    }
    if (m_sort.column == browser::TypeColumn) {
        moveIntoPlace(changed);
        return;
    }
    // Row by row: one signal over the whole list would have every view look at every row.
    for (const int row : changed)
        emit dataChanged(index(row, browser::NameColumn), index(row, browser::TypeColumn));
}

// The other rows keep their order; the moving ones are sorted and merged in among them, so a
// batch of rows in a long list costs no sort of the whole list.
void FileListModel::moveIntoPlace(const std::vector<int> &moving)
{
    if (moving.empty())
        return;
    const auto less = [this](const FileEntry &a, const FileEntry &b) { return lessThan(a, b); };
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Where each item of the two runs came from.
    std::vector<int> staying;
    staying.reserve(m_entries.size() - moving.size());
    size_t next = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (next < moving.size() && moving[next] == row)
            ++next;
        else
            staying.push_back(row);
    }
    std::vector<int> moved = moving;
    std::stable_sort(moved.begin(), moved.end(), [&](int a, int b) {
        return less(m_entries[static_cast<size_t>(a)], m_entries[static_cast<size_t>(b)]);
    });
    std::vector<FileEntry> merged;
    merged.reserve(m_entries.size());
    std::vector<int> newRows(m_entries.size());
    auto stay = staying.begin();
    auto move = moved.begin();
    while (stay != staying.end() || move != moved.end()) {
        const bool takeMoved = move != moved.end() && (stay == staying.end() ||
                                                       less(m_entries[static_cast<size_t>(*move)],
                                                            m_entries[static_cast<size_t>(*stay)]));
        const int from = takeMoved ? *move++ : *stay++;
        newRows[static_cast<size_t>(from)] = static_cast<int>(merged.size());
        merged.push_back(std::move(m_entries[static_cast<size_t>(from)]));
    }
    m_entries.swap(merged);
    movePersistentRows(newRows);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int FileListModel::insertEntry(FileEntry entry)
{
    const auto place =
        std::upper_bound(m_entries.begin(), m_entries.end(), entry,
                         [this](const FileEntry &a, const FileEntry &b) { return lessThan(a, b); });
    const int row = static_cast<int>(place - m_entries.begin());
    beginInsertRows({}, row, row);
    m_entries.insert(place, std::move(entry));
    endInsertRows();
    return row;
}

void FileListModel::removeEntry(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
}

void FileListModel::renameEntry(int row, const QString &path)
{
    if (row < 0 || row >= rowCount())
        return;
    FileEntry &item = m_entries[static_cast<size_t>(row)];
    item.path = path;
    item.name = FileNamePart(path);
    emit dataChanged(index(row, 0), index(row, browser::ListColumnCount - 1));
}

QString FileListModel::keyOf(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return PathKey(entry(row).path);
}

int FileListModel::rowOfKey(const QString &key) const
{
    if (key.isEmpty())
        return -1;
    // Only an item of the same name can be the one; comparing names first keeps a search of a
    // hundred thousand items short.
    const QString wanted = PathKey(key);
    const QString name = FileNamePart(wanted);
    for (int row = 0; row < rowCount(); ++row) {
        const FileEntry &item = entry(row);
        if (item.name == name && PathKey(item.path) == wanted)
            return row;
    }
    return -1;
}

void FileListModel::setSortState(const browser::SortState &state)
{
    m_sort = state;
    sortEntries();
}

bool FileListModel::lessThan(const FileEntry &a, const FileEntry &b) const
{
    return browser::entryLess(m_sort, a, b);
}

// Keeps the selection and the current item on their files while the rows move.
void FileListModel::sortEntries()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    QStringList paths;
    for (const QModelIndex &index : persistent)
        paths << entry(index.row()).path;
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [this](const FileEntry &a, const FileEntry &b) { return lessThan(a, b); });
    QHash<QString, int> rows;
    for (const QString &path : paths)
        rows.insert(path, -1);
    for (int row = 0; row < rowCount(); ++row) {
        const auto found = rows.find(entry(row).path);
        if (found != rows.end())
            *found = row;
    }
    QModelIndexList moved;
    for (qsizetype i = 0; i < persistent.size(); ++i)
        moved << index(rows.value(paths.at(i)), persistent.at(i).column());
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FileListModel::movePersistentRows(const std::vector<int> &newRows)
{
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    for (const QModelIndex &from : persistent)
        moved << index(newRows[static_cast<size_t>(from.row())], from.column());
    changePersistentIndexList(persistent, moved);
}
