// A long list is sorted on a thread of its own: the same order as the list has always had, and
// a window that answers meanwhile.
#include "browser/FileList.h"
#include "browser/FileListModel.h"
#include "platform/NativeName.h"
#include "support/HardNames.h"
#include "support/WindowGaps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using browser::SortState;

// Files that tie in every column but the name, types that differ only in case, names that
// differ only in case, and every hard name; count entries in all, in no column's order.
std::vector<FileEntry> mixedEntries(int count)
{
    static const QString types[] = {
        QStringLiteral("plain text document"), QStringLiteral("Plain Text Document"),
        QStringLiteral("CSV document"), QString(), QStringLiteral("\u00e9tude")};
    std::vector<FileEntry> entries;
    for (const QByteArray &hard : HardName::all()) {
        FileEntry entry;
        entry.name = NativeName::decode(hard);
        entries.push_back(entry);
    }
    while (static_cast<int>(entries.size()) < count) {
        const int i = static_cast<int>(entries.size());
        const int spread = static_cast<int>((i * 7919LL) % count);
        FileEntry entry;
        entry.name = QStringLiteral("%1 file %2.txt")
                         .arg(spread % 3 == 0 ? QStringLiteral("Data") : QStringLiteral("data"))
                         .arg(spread);
        entries.push_back(entry);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        FileEntry &entry = entries[i];
        entry.folder = QStringLiteral("/data");
        entry.size = static_cast<qint64>((i * 13) % 50);
        entry.modifiedMsecs = 1700000000000LL + static_cast<qint64>((i * 31) % 97) * 1000;
        entry.typeName = types[i % 5];
    }
    return entries;
}

QStringList namesOf(const std::vector<FileEntry> &entries)
{
    QStringList names;
    for (const FileEntry &entry : entries)
        names << entry.name;
    return names;
}

QStringList namesOf(const FileListModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.entry(row).name;
    return names;
}

// The order the list has always kept, sorted the plain way.
QStringList plainOrder(std::vector<FileEntry> entries, const SortState &sort)
{
    std::stable_sort(entries.begin(), entries.end(), [&](const FileEntry &a, const FileEntry &b) {
        return browser::entryLess(sort, a, b);
    });
    return namesOf(entries);
}

// The model's rows are those names in that order; a failure names the first row that differs.
void expectOrder(const FileListModel &model, const QStringList &names)
{
    const QStringList shown = namesOf(model);
    ASSERT_EQ(shown.size(), names.size());
    for (qsizetype row = 0; row < names.size(); ++row)
        ASSERT_EQ(shown.at(row), names.at(row)) << "row " << row;
}

void waitUntilSorted(FileListModel &model)
{
    QSignalSpy sorted(&model, &FileListModel::sorted);
    while (model.isSorting())
        ASSERT_TRUE(sorted.wait(10000));
}

TEST(LongListSort, EveryHeaderGivesThePlainOrderWhereverTheListStarts)
{
    const std::vector<FileEntry> entries = mixedEntries(60000);
    // A listing fills the list in the order of the sort state it was started with.
    for (const int listedBy : {browser::NameColumn, browser::SortSizeColumn}) {
        SortState listed;
        listed.column = listedBy;
        FileList list;
        FileListModel &model = *list.model();
        model.setSortState(listed);
        std::vector<FileEntry> ordered = entries;
        std::stable_sort(ordered.begin(), ordered.end(),
                         [&](const FileEntry &a, const FileEntry &b) {
                             return browser::entryLess(listed, a, b);
                         });
        model.mergeEntries(ordered, true);
        for (const int section : {1, 1, 2, 2, 3, 0, 0, 3, 3, 1, 2}) {
            list.headerClicked(section);
            ASSERT_TRUE(model.isSorting()) << "a list this long is sorted on a thread";
            waitUntilSorted(model);
            SCOPED_TRACE(testing::Message()
                         << "listed by " << listedBy << ", then header " << section);
            expectOrder(model, plainOrder(entries, model.sortState()));
        }
    }
}

TEST(LongListSort, ChangesWhileSortingEndInTheSortedOrder)
{
    std::vector<FileEntry> entries = mixedEntries(40001);
    const FileEntry late = entries.back();
    entries.pop_back();
    FileList list;
    FileListModel &model = *list.model();
    model.mergeEntries(entries, false);

    list.headerClicked(1);
    ASSERT_TRUE(model.isSorting());
    model.insertEntry(late);
    const FileEntry gone = entries[5];
    model.removeEntry(model.rowOfKey(gone.path()));
    waitUntilSorted(model);

    std::vector<FileEntry> expected = entries;
    expected.erase(expected.begin() + 5);
    expected.push_back(late);
    expectOrder(model, plainOrder(expected, model.sortState()));

    // A sort still running when the list goes is stopped with it.
    list.headerClicked(1);
    ASSERT_TRUE(model.isSorting());
    model.clear();
    EXPECT_FALSE(model.isSorting());
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(LongListSort, TypesThatComeWhileALongListMergesFindTheirRows)
{
    // A listing's batches and the types of its files that were read untyped, while the long list
    // merges an earlier batch on its thread.
    std::vector<FileEntry> entries = mixedEntries(30000);
    std::vector<FileEntry> untyped(entries.end() - 200, entries.end());
    entries.erase(entries.end() - 200, entries.end());
    for (FileEntry &entry : untyped)
        entry.typeName.clear();
    FileList list;
    FileListModel &model = *list.model();
    model.mergeEntries(entries, false);
    waitUntilSorted(model);

    model.mergeEntries({untyped.begin(), untyped.begin() + 100}, false);
    ASSERT_TRUE(model.isSorting()) << "a batch joins a list this long on a thread";
    model.mergeEntries({untyped.begin() + 100, untyped.end()}, false);
    std::vector<FileEntry> typed = untyped;
    for (FileEntry &entry : typed)
        entry.typeName = QStringLiteral("CSV document");
    model.updateTypes(typed);
    waitUntilSorted(model);

    entries.insert(entries.end(), typed.begin(), typed.end());
    expectOrder(model, plainOrder(entries, model.sortState()));
    for (const FileEntry &entry : typed) {
        const int row = model.rowOfKey(entry.path());
        ASSERT_GE(row, 0) << entry.name.toStdString();
        EXPECT_EQ(model.entry(row).typeName, entry.typeName) << entry.name.toStdString();
    }
}

TEST(LongListSort, WindowAnswersWhileALongListIsSorted)
{
    FileList list;
    list.resize(600, 400);
    list.show();
    FileListModel &model = *list.model();
    model.mergeEntries(mixedEntries(300000), false);
    list.selectRow(1234);
    const QString selected = model.entry(1234).name;
    QCoreApplication::processEvents();

    for (const int section : {1, 2, 3, 0}) {
        const WindowGaps gaps;
        list.headerClicked(section);
        waitUntilSorted(model);
        QCoreApplication::processEvents(); // the views take the new order in
        EXPECT_EQ(model.entry(list.selectedRow()).name, selected) << section;
        EXPECT_LE(gaps.longestCpuMs(), WindowGaps::scaled(50))
            << "column " << section << ", longest wall-clock gap: " << gaps.longestWallMs();
    }
}

} // namespace
