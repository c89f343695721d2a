#include "RowOrder.h"
#include "FileListModel.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <thread>

namespace browser {

namespace {

// Below this many entries a name sort is not worth spreading over threads.
constexpr size_t kSpreadFrom = 50000;

void checkStop(const std::atomic<bool> &stop)
{
    if (stop.load(std::memory_order_relaxed))
        throw SortStopped();
}

// The names that are plain ASCII, folded to lower case, a zero and the name itself, side by
// side in one block: comparing two of them byte by byte gives nameOrder's answer (folded first,
// the shorter first, then case) without touching the names' own memory. Other names have none.
class NameKeys
{
public:
    NameKeys(const std::vector<FileEntry> &entries, const std::atomic<bool> &stop)
    {
        m_start.reserve(entries.size() + 1);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i % 4096 == 0)
                checkStop(stop);
            m_start.push_back(m_bytes.size());
            const QString &name = entries[i].name;
            const bool ascii =
                std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
            if (!ascii || name.isEmpty())
                continue;
            for (const QChar c : name)
                m_bytes.push_back(static_cast<char>(c.toLatin1() >= 'A' && c.toLatin1() <= 'Z'
                                                        ? c.toLatin1() + ('a' - 'A')
                                                        : c.toLatin1()));
            m_bytes.push_back('\0');
            for (const QChar c : name)
                m_bytes.push_back(c.toLatin1());
        }
        m_start.push_back(m_bytes.size());
    }
    bool has(int entry) const { return length(entry) > 0; }
    // Below, equal or above zero; both entries must have a key.
    int compare(int a, int b) const
    {
        const size_t lengthA = length(a);
        const size_t lengthB = length(b);
        const int order = std::memcmp(m_bytes.data() + m_start[static_cast<size_t>(a)],
                                      m_bytes.data() + m_start[static_cast<size_t>(b)],
                                      std::min(lengthA, lengthB));
        return order != 0 ? order : (lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0));
    }

private:
    size_t length(int entry) const
    {
        return m_start[static_cast<size_t>(entry) + 1] - m_start[static_cast<size_t>(entry)];
    }

    std::vector<char> m_bytes;
    std::vector<size_t> m_start;
};

// Each entry's place in name order, sorted in a few pieces at once and then merged.
std::vector<int> nameRanksOf(const std::vector<FileEntry> &entries, const std::atomic<bool> &stop)
{
    std::vector<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    const NameKeys keys(entries, stop);
    const auto less = [&](int a, int b) {
        checkStop(stop);
        if (keys.has(a) && keys.has(b))
            return keys.compare(a, b) < 0;
        return nameLess(entries[static_cast<size_t>(a)].name, entries[static_cast<size_t>(b)].name);
    };
    const size_t pieces = entries.size() < kSpreadFrom
                              ? 1
                              : std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
    std::vector<size_t> bounds;
    for (size_t piece = 0; piece <= pieces; ++piece)
        bounds.push_back(order.size() * piece / pieces);
    std::vector<std::thread> sorters;
    std::vector<char> stopped(pieces, false); // one byte each: the threads write their own
    for (size_t piece = 1; piece < pieces; ++piece) {
        sorters.emplace_back([&, piece] {
            try {
                std::stable_sort(order.begin() + bounds[piece], order.begin() + bounds[piece + 1],
                                 less);
            } catch (const SortStopped &) {
                stopped[piece] = true;
            }
        });
    }
    try {
        std::stable_sort(order.begin(), order.begin() + bounds[1], less);
    } catch (const SortStopped &) {
        stopped[0] = true;
    }
    for (std::thread &sorter : sorters)
        sorter.join();
    if (std::find(stopped.begin(), stopped.end(), true) != stopped.end())
        throw SortStopped();
    for (size_t width = 1; width < pieces; width *= 2) {
        for (size_t piece = 0; piece + width < pieces; piece += 2 * width) {
            const size_t end = std::min(piece + 2 * width, pieces);
            std::inplace_merge(order.begin() + bounds[piece], order.begin() + bounds[piece + width],
                               order.begin() + bounds[end], less);
        }
    }
    std::vector<int> ranks(entries.size());
    for (size_t place = 0; place < order.size(); ++place)
        ranks[static_cast<size_t>(order[place])] = static_cast<int>(place);
    return ranks;
}

// Each entry's type's place among the types, alphabetically ignoring case; types that differ
// only in case share a place, as QString::compare ignoring case makes them equal.
std::vector<qint64> typeRanksOf(const std::vector<FileEntry> &entries)
{
    // Most entries of a type share one string: its address finds it without hashing the text.
    QHash<const QChar *, int> byAddress;
    QHash<QString, int> byText;
    QList<QString> types;
    std::vector<int> typeOf(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString &type = entries[i].typeName;
        const auto known = byAddress.constFind(type.constData());
        if (known != byAddress.constEnd()) {
            typeOf[i] = *known;
            continue;
        }
        auto text = byText.find(type);
        if (text == byText.end()) {
            text = byText.insert(type, static_cast<int>(types.size()));
            types.append(type);
        }
        if (!type.isEmpty())
            byAddress.insert(type.constData(), *text);
        typeOf[i] = *text;
    }
    std::vector<int> sortedTypes(static_cast<size_t>(types.size()));
    std::iota(sortedTypes.begin(), sortedTypes.end(), 0);
    const auto compare = [&](int a, int b) {
        return QString::compare(types.at(a), types.at(b), Qt::CaseInsensitive);
    };
    std::sort(sortedTypes.begin(), sortedTypes.end(),
              [&](int a, int b) { return compare(a, b) < 0; });
    std::vector<qint64> placeOf(sortedTypes.size());
    qint64 place = 0;
    for (size_t i = 0; i < sortedTypes.size(); ++i) {
        if (i > 0 && compare(sortedTypes[i - 1], sortedTypes[i]) != 0)
            ++place;
        placeOf[static_cast<size_t>(sortedTypes[i])] = place;
    }
    std::vector<qint64> ranks(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        ranks[i] = placeOf[static_cast<size_t>(typeOf[i])];
    return ranks;
}

// A column the headers never sort by, compared by its texts as the list always did.
std::vector<int> rowOrderByText(const std::vector<FileEntry> &entries, const SortState &sort,
                                const std::atomic<bool> &stop)
{
    std::vector<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        checkStop(stop);
        return entryLess(sort, entries[static_cast<size_t>(a)], entries[static_cast<size_t>(b)]);
    });
    return order;
}

} // namespace

std::vector<int> rowOrder(const std::vector<FileEntry> &entries, const SortState &sort,
                          std::vector<int> &nameRanks, const std::atomic<bool> &stop)
{
    if (sort.column != NameColumn && sort.column != SortSizeColumn &&
        sort.column != SortDateColumn && sort.column != TypeColumn)
        return rowOrderByText(entries, sort, stop);
    if (nameRanks.size() != entries.size())
        nameRanks = nameRanksOf(entries, stop);
    checkStop(stop);
    struct Key
    {
        qint64 first;
        int nameRank;
        int entry;
    };
    std::vector<Key> keys(entries.size());
    std::vector<qint64> types;
    if (sort.column == TypeColumn)
        types = typeRanksOf(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        qint64 first = 0;
        switch (sort.column) {
        case SortSizeColumn:
            first = entries[i].size;
            break;
        case SortDateColumn:
            first = entries[i].modifiedMsecs;
            break;
        case TypeColumn:
            first = types[i];
            break;
        default:
            break;
        }
        keys[i] = {first, nameRanks[i], static_cast<int>(i)};
    }
    checkStop(stop);
    // The name's place is unique, so no two keys are equal and descending is ascending turned
    // round.
    const auto less = [](const Key &a, const Key &b) {
        return a.first != b.first ? a.first < b.first : a.nameRank < b.nameRank;
    };
    if (sort.order == Qt::AscendingOrder)
        std::sort(keys.begin(), keys.end(), less);
    else
        std::sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) { return less(b, a); });
    std::vector<int> order(keys.size());
    for (size_t row = 0; row < keys.size(); ++row)
        order[row] = keys[row].entry;
    return order;
}

} // namespace browser
