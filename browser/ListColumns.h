#pragma once

#include <QDateTime>
#include <QString>
#include <Qt>

// The file list's columns and the texts that make sorting by size and date work.
namespace browser {

enum ListColumn {
    NameColumn = 0,
    SizeColumn = 1,
    TypeColumn = 2,
    ModifiedColumn = 3,
    ShownColumnCount = 4, // the model's columns; the two sort keys below are not among them
    // The keys the list sorts by for Size and Modified, read through FileListModel::SortKeyRole
    // of those columns: a screen reader reads only the shown columns.
    SortSizeColumn = 4, // the size as 12 digits, so that text order is size order
    SortDateColumn = 5, // the moment as a day number, so that text order is time order
};

// 1234 -> "000000001234"
QString sortSizeText(qint64 size);
// Days since 30 December 1899 with the time of day as the fraction, up to 15 significant
// digits: 25 July 2003 15:15 -> "37827.6354166667".
QString sortDateText(const QDateTime &moment);
// The date in the user's short format, and the time unless it is midnight.
QString modifiedText(const QDateTime &moment);

// Which sort column a click on a header section (0 Name, 1 Size, 2 Type, 3 Modified) selects.
int sortColumnForHeader(int section);
// The header section that shows the sort column's arrow.
int headerForSortColumn(int column);

// How the list is kept sorted: by one column, ascending or descending. Not stored between runs.
struct SortState
{
    int column = NameColumn;
    Qt::SortOrder order = Qt::AscendingOrder;

    // A click on the column that already sorts flips the direction; another starts ascending.
    void headerClicked(int section);
};

} // namespace browser
