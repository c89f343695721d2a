#include "ColumnWidths.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int kNarrowest = 40; // pixels

} // namespace

std::vector<int> fitColumnWidths(std::vector<int> wanted, const std::vector<int> &headings,
                                 const std::vector<int> &order, int room)
{
    int excess = std::accumulate(wanted.begin(), wanted.end(), 0) - room;
    for (const bool headingsShow : {true, false}) {
        for (const int column : order) {
            const auto at = std::size_t(column);
            const int narrowest = headingsShow ? headings[at] : std::min(kNarrowest, headings[at]);
            const int give = std::clamp(wanted[at] - narrowest, 0, std::max(excess, 0));
            wanted[at] -= give;
            excess -= give;
        }
    }
    return wanted;
}
