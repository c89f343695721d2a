#include "browser/ListColumns.h"
#include "browser/FolderScan.h"
#include "browser/PathWalk.h"

#include <gtest/gtest.h>

using namespace browser;

TEST(ListColumns, SortTextsOfSizeAndDate)
{
    EXPECT_EQ(sortSizeText(12), QStringLiteral("000000000012"));
    EXPECT_EQ(sortSizeText(1234), QStringLiteral("000000001234"));
    EXPECT_EQ(sortDateText(QDateTime(QDate(2003, 7, 25), QTime(15, 15))),
              QStringLiteral("37827.6354166667"));
    EXPECT_EQ(sortDateText(QDateTime(QDate(1899, 12, 31), QTime(0, 0))), QStringLiteral("1"));
    // Text order is time order across the range the five-digit day numbers cover.
    EXPECT_LT(sortDateText(QDateTime(QDate(1927, 5, 18), QTime(0, 0))),
              sortDateText(QDateTime(QDate(2173, 10, 13), QTime(12, 0))));
}

TEST(ListColumns, ModifiedShowsTheTimeOnlyWhenItIsNotMidnight)
{
    const QDateTime midnight(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime afternoon(QDate(2024, 3, 1), QTime(15, 30));
    EXPECT_EQ(modifiedText(midnight),
              QLocale::system().toString(midnight.date(), QLocale::ShortFormat));
    EXPECT_TRUE(modifiedText(afternoon).startsWith(modifiedText(midnight) + QLatin1Char(' ')));
}

TEST(ListColumns, HeaderClicksPickSortColumnAndDirection)
{
    const struct
    {
        std::vector<int> clicks;
        int column;
        Qt::SortOrder order;
    } cases[] = {
        {{}, NameColumn, Qt::AscendingOrder},         {{0}, NameColumn, Qt::DescendingOrder},
        {{1}, SortSizeColumn, Qt::AscendingOrder},    {{1, 1}, SortSizeColumn, Qt::DescendingOrder},
        {{1, 3}, SortDateColumn, Qt::AscendingOrder}, {{2}, TypeColumn, Qt::AscendingOrder},
        {{1, 1, 7}, NameColumn, Qt::AscendingOrder},
    };
    for (const auto &c : cases) {
        SortState state;
        for (int section : c.clicks)
            state.headerClicked(section);
        EXPECT_EQ(state.column, c.column);
        EXPECT_EQ(state.order, c.order);
    }
    EXPECT_EQ(headerForSortColumn(SortSizeColumn), SizeColumn);
    EXPECT_EQ(headerForSortColumn(SortDateColumn), ModifiedColumn);
}

TEST(PathWalk, WalksFromTheDeepestVolumeHoldingThePath)
{
    const QStringList roots = {"/", "/media/usb"};
    const PathWalk onStick = planPathWalk("/media/usb/data//logs/../log.txt", roots);
    EXPECT_TRUE(onStick.walksTree);
    EXPECT_EQ(onStick.rootPath, QStringLiteral("/media/usb"));
    EXPECT_EQ(onStick.folders, QStringList({"/media/usb/data", "/media/usb/data/log.txt"}));
    EXPECT_EQ(onStick.target, QStringLiteral("/media/usb/data/log.txt"));

    const PathWalk onSystem = planPathWalk("/media/usbkey/x", roots);
    EXPECT_EQ(onSystem.rootPath, QStringLiteral("/"));
    EXPECT_EQ(onSystem.folders, QStringList({"/media", "/media/usbkey", "/media/usbkey/x"}));

    EXPECT_TRUE(planPathWalk("/", roots).folders.isEmpty());
}

TEST(PathWalk, EmptyRelativeAndForeignPaths)
{
    EXPECT_FALSE(planPathWalk("", {"/"}).walksTree);
    EXPECT_FALSE(planPathWalk("log.txt", {"/"}).walksTree);
    EXPECT_FALSE(planPathWalk("data/log.txt", {"/"}).walksTree);
    const PathWalk foreign = planPathWalk("/etc/passwd", {"/tmp/volume"});
    EXPECT_TRUE(foreign.walksTree);
    EXPECT_TRUE(foreign.rootPath.isEmpty());
}

// Names are compared ignoring case, then by case; the quick path for plain ASCII must give the
// order Qt's comparison gives, also where other characters, prefixes and case meet.
TEST(ListColumns, NameOrderIsCaseInsensitiveThenByCase)
{
    const QString names[] = {"a",
                             "A",
                             "ab",
                             "Ab",
                             "a_b",
                             "a-b",
                             "a b",
                             "a0",
                             "Z",
                             "zz",
                             "Ärger",
                             "ärger",
                             "Data 10",
                             "data 9",
                             "größe",
                             "GRÖSSE",
                             "Øre",
                             "\u00e9t\u00e9",
                             "\u00c9T\u00c9",
                             "",
                             "report.TXT",
                             "report.txt"};
    const auto sign = [](int order) { return order < 0 ? -1 : (order > 0 ? 1 : 0); };
    for (const QString &a : names) {
        for (const QString &b : names) {
            int expected = QString::compare(a, b, Qt::CaseInsensitive);
            if (expected == 0)
                expected = QString::compare(a, b, Qt::CaseSensitive);
            EXPECT_EQ(sign(nameOrder(a, b)), sign(expected))
                << a.toStdString() << " / " << b.toStdString();
        }
    }
}
