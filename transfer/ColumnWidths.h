#pragma once

#include <vector>

// Narrows the columns a table wants so that they fit in room pixels, in the order given: each
// down to its heading's width first, so every heading reads in full where the room allows it;
// where it does not, each down to the narrowest a cut text still shows something in.
std::vector<int> fitColumnWidths(std::vector<int> wanted, const std::vector<int> &headings,
                                 const std::vector<int> &order, int room);
