#pragma once

#include <QString>

// Tells of the items of one paste or drop that no longer exist, each skipped. A list of
// thousands of them (a stick pulled out after the copy) would be thousands of boxes one after
// another: from the second on, each box offers to skip the rest without asking.
class MissingSources
{
public:
    // "Source file does not exist and will not be copied:" and the path, unless the user chose
    // to hear no more of them.
    void tell(const QString &path);

private:
    int m_told = 0;
    bool m_quiet = false;
};
