#include "transfer/TransferHistoryModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <vector>

namespace {

using History = TransferHistoryModel;

constexpr int kEntries = 2000;
constexpr int kBatch = 500;

// A record in time order whose sizes and folders are spread across it, so a sort by either
// puts every batch among the rows already in.
QList<TransferRecordEntry> record()
{
    const QDateTime start(QDate(2024, 3, 1), QTime(8, 0));
    QList<TransferRecordEntry> entries;
    for (int place = 0; place < kEntries; ++place) {
        TransferRecordEntry entry;
        entry.when = start.addSecs(60 * place);
        entry.model = "KEL-500";
        entry.direction = "receive";
        entry.kind = "Logged Data";
        entry.port = 1;
        entry.file = QString("/data/route %1/logged.txt").arg(place);
        entry.bytes = (place * 37) % 101;
        entry.ending = "complete";
        entries << entry;
    }
    return entries;
}

// The batches' first places, newest first as the record's reader hands them over.
std::vector<int> newestFirst()
{
    std::vector<int> firsts;
    for (int first = kEntries - kBatch; first >= 0; first -= kBatch)
        firsts.push_back(first);
    return firsts;
}

void fill(History &model, const std::vector<int> &firsts)
{
    const QList<TransferRecordEntry> entries = record();
    for (const int first : firsts)
        model.append(first, entries.mid(first, kBatch));
    model.recordRead();
}

// Each row's file, which names its entry.
QStringList files(const History &model)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.entryAt(row).file;
    return shown;
}

struct Arrival
{
    const char *name;
    int column;
    Qt::SortOrder order;
    std::vector<int> firsts;
};

void PrintTo(const Arrival &arrival, std::ostream *out)
{
    *out << arrival.name;
}

class TransferHistoryModelTest : public ::testing::TestWithParam<Arrival>
{
};

// However the batches come and whatever the sort, the table ends as one sorted from the whole
// record at once, and each row's entry knows its row.
TEST_P(TransferHistoryModelTest, FillsToTheSortOfTheWholeRecord)
{
    const Arrival &arrival = GetParam();
    History wholeAtOnce;
    wholeAtOnce.sort(arrival.column, arrival.order);
    wholeAtOnce.append(0, record());
    History filled;
    filled.sort(arrival.column, arrival.order);
    fill(filled, arrival.firsts);

    ASSERT_EQ(files(filled), files(wholeAtOnce));
    for (int place = 0; place < kEntries; ++place)
        ASSERT_EQ(filled.entryAt(filled.rowOf(place)).file, filled.entry(place).file) << place;
}

std::vector<int> shuffled()
{
    std::vector<int> firsts = newestFirst();
    std::shuffle(firsts.begin(), firsts.end(), std::mt19937(7));
    return firsts;
}

INSTANTIATE_TEST_SUITE_P(
    Sorts, TransferHistoryModelTest,
    ::testing::Values(
        Arrival{"NewestFirst", History::When, Qt::DescendingOrder, newestFirst()},
        Arrival{"OldestFirst", History::When, Qt::AscendingOrder, newestFirst()},
        Arrival{"BySize", History::Bytes, Qt::AscendingOrder, newestFirst()},
        Arrival{"ByFolderBackwards", History::Folder, Qt::DescendingOrder, {0, 500, 1000, 1500}},
        Arrival{"BatchesOutOfOrder", History::When, Qt::DescendingOrder, shuffled()}),
    [](const ::testing::TestParamInfo<Arrival> &param) { return std::string(param.param.name); });

// Under the newest-first sort each batch goes in after the rows shown, and under the oldest-first
// one before them: the rows already in are never laid out again.
TEST(TransferHistoryModelFill, BatchesAtAnEndLeaveTheRowsInTheirPlaces)
{
    for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
        History model;
        model.sort(History::When, order);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy laidOut(&model, &QAbstractItemModel::layoutChanged);
        fill(model, newestFirst());
        ASSERT_EQ(inserted.count(), kEntries / kBatch);
        for (int batch = 0; batch < inserted.count(); ++batch)
            EXPECT_EQ(inserted[batch][1].toInt(), order == Qt::DescendingOrder ? batch * kBatch : 0)
                << order;
        EXPECT_EQ(laidOut.count(), 0) << order;
        EXPECT_EQ(model.entryAt(0).file,
                  record()[order == Qt::DescendingOrder ? kEntries - 1 : 0].file);
    }
}

// Batches that fall among the rows are laid out again a few times over the whole fill, not once
// a batch, and the rows a view holds on to follow their entries.
TEST(TransferHistoryModelFill, BatchesAmongTheRowsAreSortedAFewTimesOnly)
{
    constexpr int kSmall = 50; // forty batches
    const QList<TransferRecordEntry> entries = record();
    History model;
    model.sort(History::Bytes, Qt::AscendingOrder);
    model.append(kEntries - kSmall, entries.mid(kEntries - kSmall, kSmall));
    const QPersistentModelIndex held = model.index(7, History::File);
    const QString heldFile = model.entryAt(7).file;
    QSignalSpy laidOut(&model, &QAbstractItemModel::layoutChanged);
    for (int first = kEntries - 2 * kSmall; first >= 0; first -= kSmall)
        model.append(first, entries.mid(first, kSmall));
    model.recordRead();

    EXPECT_LE(laidOut.count(), 7); // doubling from 50 rows to 2000
    EXPECT_EQ(model.entryAt(held.row()).file, heldFile);
    for (int row = 1; row < model.rowCount(); ++row)
        ASSERT_LE(model.entryAt(row - 1).bytes, model.entryAt(row).bytes) << row;
}

// A file's check that comes before its row is shown once the row is in; a batch given again
// adds no rows.
TEST(TransferHistoryModelFill, KeepsAMatchForARowStillToComeAndIgnoresABatchGivenTwice)
{
    const QList<TransferRecordEntry> entries = record();
    History model;
    model.append(1000, entries.mid(1000, kBatch));
    model.setMatch(3, FileMatchCheck::Match::Missing);
    EXPECT_EQ(model.rowOf(3), -1);
    model.append(0, entries.mid(0, kBatch));
    model.append(0, entries.mid(0, kBatch));
    model.recordRead();

    EXPECT_EQ(model.rowCount(), 2 * kBatch);
    EXPECT_EQ(model.data(model.index(model.rowOf(3), History::Now)).toString(),
              History::matchText(FileMatchCheck::Match::Missing));
    EXPECT_EQ(model.data(model.index(model.rowOf(4), History::Now)).toString(),
              History::matchText(std::nullopt));
}

} // namespace
