#include "FileListModel.h"
#include "IconStore.h"
#include "RowOrder.h"

#include "core/Catalogue.h"
#include "core/Paths.h"

#include <QDateTime>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>

namespace {

// A list this long is freed on a thread of its own.
constexpr size_t kFreedAside = 10000;
// A list this long is sorted on a thread of its own: on the window's thread it would take
// more than a few milliseconds.
constexpr size_t kSortedAside = 20000;
// A listing's batch is merged on that thread once the list is this long: a merge moves every
// row, and a listing merges many batches. Not sooner: many short merges on the thread, each
// followed by a new layout of the views, made a million-file listing four times slower.
constexpr size_t kMergedAside = 20000;

// Frees the items on a thread of its own when there are many: nothing else holds them now.
void freeAside(std::vector<FileEntry> items)
{
    if (items.size() >= kFreedAside)
        std::thread([gone = std::move(items)] {}).detach();
}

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

// One sort of the list on a thread of its own. It only reads the items; the sorted copy, where
// each row goes and the names' places are handed to the model on its thread when complete.
class FileListModel::Sorting
{
public:
    // inOrder: the first rows are in order already, and the rest are merged in among them.
    Sorting(FileListModel *model, const browser::SortState &sort, std::vector<int> nameRanks,
            size_t inOrder, int generation)
        : m_generation(generation)
    {
        m_thread = std::thread([this, model, sort, ranks = std::move(nameRanks),
                                inOrder]() mutable { run(model, sort, ranks, inOrder); });
    }
    ~Sorting()
    {
        m_cancel = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    Sorting(const Sorting &) = delete;
    Sorting &operator=(const Sorting &) = delete;

    int generation() const { return m_generation; }
    void join() { m_thread.join(); }

    std::vector<FileEntry> sorted;
    std::vector<int> newRows;     // old row -> new row
    std::vector<int> sortedRanks; // the names' places, by new row

private:
    void run(FileListModel *model, const browser::SortState &sort, std::vector<int> &ranks,
             size_t inOrder)
    {
        const std::vector<FileEntry> &entries = model->m_entries;
        std::vector<int> order;
        try {
            order = inOrder > 0 ? merged(entries, sort, inOrder)
                                : browser::rowOrder(entries, sort, ranks, m_cancel);
        } catch (const browser::SortStopped &) {
            return;
        }
        if (inOrder > 0)
            ranks.clear(); // the new names' places are not known
        newRows.resize(order.size());
        sortedRanks.resize(ranks.empty() ? 0 : order.size());
        // Room for the files a listing adds meanwhile: growing a million rows would copy
        // them all on the window's thread.
        sorted.reserve(order.size() + order.size() / 2);
        for (size_t row = 0; row < order.size(); ++row) {
            if (row % 4096 == 0 && m_cancel.load(std::memory_order_relaxed))
                return;
            const auto from = static_cast<size_t>(order[row]);
            newRows[from] = static_cast<int>(row);
            if (!ranks.empty())
                sortedRanks[row] = ranks[from];
            sorted.push_back(entries[from]);
        }
        QMetaObject::invokeMethod(
            model, [model, generation = m_generation] { model->sortingDone(generation); },
            Qt::QueuedConnection);
    }

    // The rows from inOrder on sorted and merged in among the ones before.
    std::vector<int> merged(const std::vector<FileEntry> &entries, const browser::SortState &sort,
                            size_t inOrder) const
    {
        std::vector<int> order(entries.size());
        std::iota(order.begin(), order.end(), 0);
        const auto less = [&](int a, int b) {
            if (m_cancel.load(std::memory_order_relaxed))
                throw browser::SortStopped();
            return browser::entryLess(sort, entries[static_cast<size_t>(a)],
                                      entries[static_cast<size_t>(b)]);
        };
        const auto middle = order.begin() + static_cast<std::ptrdiff_t>(inOrder);
        std::stable_sort(middle, order.end(), less);
        std::inplace_merge(order.begin(), middle, order.end(), less);
        return order;
    }

    const int m_generation;
    std::atomic<bool> m_cancel = false;
    std::thread m_thread;
};

FileListModel::FileListModel(QObject *parent) : QAbstractTableModel(parent) {}

FileListModel::~FileListModel() = default;

// The tree view asks every row's index each time it lays out its rows: the base class's checks,
// through rowCount() and columnCount(), took a third of that at a million rows.
QModelIndex FileListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || column >= browser::ShownColumnCount ||
        static_cast<size_t>(row) >= m_entries.size())
        return {};
    return createIndex(row, column);
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int FileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : browser::ShownColumnCount;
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
        return PathKey(item.path());
    case PathRole:
        return item.path();
    case SortKeyRole:
        return columnText(item, browser::sortColumnForHeader(index.column()));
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
    default:
        return {};
    }
}

// The tree view asks every row's flags when the rows change: at a million rows the base
// class's checks of row and column would cost the window milliseconds each time.
Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (index.column() == browser::NameColumn)
        result |= Qt::ItemIsEditable;
    return result;
}

void FileListModel::clear()
{
    stopSorting();
    beginResetModel();
    m_nameRanks.clear();
    std::vector<FileEntry> items;
    items.swap(m_entries);
    endResetModel();
    // Freeing a hundred thousand items takes the window's thread tens of milliseconds.
    freeAside(std::move(items));
}

void FileListModel::mergeEntries(std::vector<FileEntry> entries, bool sorted)
{
    if (entries.empty())
        return;
    if (m_sorting) {
        // The sort's thread reads the rows: these join them when it is done.
        m_arriving.insert(m_arriving.end(), std::make_move_iterator(entries.begin()),
                          std::make_move_iterator(entries.end()));
        return;
    }
    const size_t listed = m_entries.size();
    if (listed + entries.size() >= kMergedAside && listed > 0) {
        // Merging into a long list moves every row: the rows are shown at the end at once and
        // merged into their places on a thread of its own.
        appendRows(std::move(entries));
        startSorting(listed);
        return;
    }
    if (!sorted)
        std::stable_sort(entries.begin(), entries.end(),
                         [this](const FileEntry &a, const FileEntry &b) { return lessThan(a, b); });
    const int added = static_cast<int>(entries.size());
    // Appended first, so the views learn of the new rows; then merged into place as a sort.
    appendRows(std::move(entries));
    if (listed == 0)
        return;
    std::vector<int> rows(static_cast<size_t>(added));
    std::iota(rows.begin(), rows.end(), static_cast<int>(listed));
    moveIntoPlace(rows);
}

void FileListModel::appendRows(std::vector<FileEntry> entries)
{
    if (entries.empty())
        return;
    const int listed = rowCount();
    m_nameRanks.clear();
    beginInsertRows({}, listed, listed + static_cast<int>(entries.size()) - 1);
    m_entries.insert(m_entries.end(), std::make_move_iterator(entries.begin()),
                     std::make_move_iterator(entries.end()));
    endInsertRows();
}

void FileListModel::updateTypes(const std::vector<FileEntry> &typed)
{
    if (typed.empty())
        return;
    if (m_sorting) {
        // The sort's thread reads the types: they are taken when it is done.
        m_typedWaiting.insert(m_typedWaiting.end(), typed.begin(), typed.end());
        return;
    }
    applyTypes(typed, true);
}

void FileListModel::applyTypes(const std::vector<FileEntry> &typed, bool rowsInOrder)
{
    if (typed.empty())
        return;
    std::vector<int> changed;
    const auto take = [&](int row, const FileEntry &from) {
        FileEntry &item = m_entries[static_cast<size_t>(row)];
        item.typeName = from.typeName;
        item.iconIndex = from.iconIndex;
        changed.push_back(row);
    };
    if (rowsInOrder) {
        // The rows are in order: each file is found where it sorts, as it was listed, untyped;
        // a look at every row for every batch would cost a million-file list seconds. Put in
        // that order as well, the files are found by halving them: each one is looked for only
        // between the rows of the files around it, which for a batch of thousands in a million
        // rows takes half the comparisons of a search among all the rows.
        std::vector<FileEntry> untyped = typed;
        for (FileEntry &item : untyped)
            item.typeName.clear();
        const auto less = [this](const FileEntry &a, const FileEntry &b) { return lessThan(a, b); };
        std::vector<size_t> order(untyped.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return less(untyped[a], untyped[b]); });
        struct Span
        {
            size_t fileFrom, fileTo, rowFrom, rowTo;
        };
        const auto rowAt = [this](size_t row) {
            return m_entries.begin() + static_cast<std::ptrdiff_t>(row);
        };
        std::vector<Span> spans{{0, order.size(), 0, m_entries.size()}};
        while (!spans.empty()) {
            const Span span = spans.back();
            spans.pop_back();
            if (span.fileFrom >= span.fileTo)
                continue;
            const size_t middle = span.fileFrom + (span.fileTo - span.fileFrom) / 2;
            const size_t file = order[middle];
            const auto place =
                std::lower_bound(rowAt(span.rowFrom), rowAt(span.rowTo), untyped[file], less);
            const auto row = static_cast<size_t>(place - m_entries.begin());
            if (place != m_entries.end() && place->name == typed[file].name)
                take(static_cast<int>(row), typed[file]);
            spans.push_back({span.fileFrom, middle, span.rowFrom, row});
            spans.push_back({middle + 1, span.fileTo, row, span.rowTo});
        }
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    } else {
        QHash<QString, const FileEntry *> byName;
        byName.reserve(static_cast<qsizetype>(typed.size()));
        for (const FileEntry &item : typed)
            byName.insert(item.name, &item);
        for (int row = 0; row < rowCount(); ++row) {
            const auto found = byName.constFind(m_entries[static_cast<size_t>(row)].name);
            if (found != byName.constEnd())
                take(row, **found);
        }
    }
    if (m_sort.column == browser::TypeColumn) {
        moveIntoPlace(changed);
        return;
    }
    // Row by row in a short list: one signal over the whole list would have every view measure
    // every row. In a long one the tree view looks for each changed row among all of its rows;
    // one new layout, which moves nothing, costs it a single look at every row instead.
    if (m_entries.size() < kSortedAside) {
        for (const int row : changed)
            emit dataChanged(index(row, browser::NameColumn), index(row, browser::TypeColumn));
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::NoLayoutChangeHint);
    emit layoutChanged({}, QAbstractItemModel::NoLayoutChangeHint);
}

// The other rows keep their order; the moving ones are sorted and merged in among them, so a
// batch of rows in a long list costs no sort of the whole list.
void FileListModel::moveIntoPlace(const std::vector<int> &moving)
{
    if (moving.empty())
        return;
    const auto less = [this](const FileEntry &a, const FileEntry &b) { return lessThan(a, b); };
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_nameRanks.clear();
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
    const bool resort = stopSorting();
    const auto sortAgain = qScopeGuard([this, resort] {
        if (resort)
            startSorting(0);
    });
    const auto place =
        std::upper_bound(m_entries.begin(), m_entries.end(), entry,
                         [this](const FileEntry &a, const FileEntry &b) { return lessThan(a, b); });
    const int row = static_cast<int>(place - m_entries.begin());
    m_nameRanks.clear();
    beginInsertRows({}, row, row);
    m_entries.insert(place, std::move(entry));
    endInsertRows();
    return row;
}

void FileListModel::removeEntry(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const bool resort = stopSorting();
    beginRemoveRows({}, row, row);
    m_entries.erase(m_entries.begin() + row);
    // The other names keep their order.
    if (m_nameRanks.size() == m_entries.size() + 1)
        m_nameRanks.erase(m_nameRanks.begin() + row);
    endRemoveRows();
    if (resort)
        startSorting(0);
}

void FileListModel::renameEntry(int row, const QString &path)
{
    if (row < 0 || row >= rowCount())
        return;
    const bool resort = stopSorting();
    FileEntry &item = m_entries[static_cast<size_t>(row)];
    item.setPath(path);
    m_nameRanks.clear();
    emit dataChanged(index(row, 0), index(row, browser::ShownColumnCount - 1));
    if (resort)
        startSorting(0);
}

QString FileListModel::keyOf(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return PathKey(entry(row).path());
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
        if (item.name == name && PathKey(item.path()) == wanted)
            return row;
    }
    return -1;
}

void FileListModel::setSortState(const browser::SortState &state)
{
    // Rows in name order tell each name's place without a sort.
    const bool rowsInOrder = !stopSorting();
    if (rowsInOrder && m_sort.column == browser::NameColumn &&
        m_nameRanks.size() != m_entries.size()) {
        m_nameRanks.resize(m_entries.size());
        std::iota(m_nameRanks.begin(), m_nameRanks.end(), 0);
        if (m_sort.order == Qt::DescendingOrder)
            std::reverse(m_nameRanks.begin(), m_nameRanks.end());
    }
    m_sort = state;
    if (m_entries.size() < kSortedAside) {
        sortEntries();
        emit sorted();
        return;
    }
    startSorting(0);
}

void FileListModel::startSorting(size_t inOrder)
{
    if (m_nameRanks.size() != m_entries.size())
        m_nameRanks.clear();
    m_sorting = std::make_unique<Sorting>(this, m_sort, m_nameRanks, inOrder, ++m_sortGeneration);
}

bool FileListModel::stopSorting()
{
    if (!m_sorting)
        return false;
    m_sorting.reset();
    // What waited for the sort joins the rows now, in no order: the caller sorts again.
    appendRows(std::exchange(m_arriving, {}));
    applyTypes(std::exchange(m_typedWaiting, {}), false);
    return true;
}

void FileListModel::sortingDone(int generation)
{
    if (!m_sorting || m_sorting->generation() != generation)
        return; // stopped meanwhile
    const std::unique_ptr<Sorting> done = std::move(m_sorting);
    done->join();
    reorder(std::move(done->sorted), done->newRows);
    m_nameRanks = std::move(done->sortedRanks);
    // The files that arrived first, so that a type finds its row among them; a merge that goes
    // on a thread takes the types along.
    mergeEntries(std::exchange(m_arriving, {}), false);
    updateTypes(std::exchange(m_typedWaiting, {}));
    if (!m_sorting)
        emit sorted();
}

void FileListModel::reorder(std::vector<FileEntry> entries, const std::vector<int> &newRows)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_entries.swap(entries);
    movePersistentRows(newRows);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // The old items share their texts with the new ones; letting go of a million of them still
    // takes the window's thread tens of milliseconds.
    freeAside(std::move(entries));
}

bool FileListModel::lessThan(const FileEntry &a, const FileEntry &b) const
{
    return browser::entryLess(m_sort, a, b);
}

// Keeps the selection and the current item on their files while the rows move.
void FileListModel::sortEntries()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_nameRanks.clear();
    const QModelIndexList persistent = persistentIndexList();
    QStringList names;
    for (const QModelIndex &index : persistent)
        names << entry(index.row()).name;
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [this](const FileEntry &a, const FileEntry &b) { return lessThan(a, b); });
    QHash<QString, int> rows;
    for (const QString &name : names)
        rows.insert(name, -1);
    for (int row = 0; row < rowCount(); ++row) {
        const auto found = rows.find(entry(row).name);
        if (found != rows.end())
            *found = row;
    }
    QModelIndexList moved;
    for (qsizetype i = 0; i < persistent.size(); ++i)
        moved << index(rows.value(names.at(i)), persistent.at(i).column());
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
