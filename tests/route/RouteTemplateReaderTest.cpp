#include "RouteFixtures.h"
#include "support/OrdinaryUser.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/FileSystem.h"
#include "route/RouteTemplate.h"
#include "route/RouteTemplateFile.h"
#include "route/RouteTemplateReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include <sys/stat.h>

using namespace route;

namespace {

QList<QByteArray> workedExampleLines()
{
    QList<QByteArray> lines = workedExampleFile().split('\n');
    lines.removeLast();
    for (QByteArray &line : lines)
        line.chop(1);
    return lines;
}

QByteArray joined(const QList<QByteArray> &lines)
{
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + "\r\n";
    return text;
}

// The worked example with line number `line` (from 1) replaced by the given lines.
QByteArray exampleWith(int line, const QList<QByteArray> &replacement)
{
    QList<QByteArray> lines = workedExampleLines();
    lines.remove(line - 1);
    for (qsizetype i = 0; i < replacement.size(); ++i)
        lines.insert(line - 1 + i, replacement.at(i));
    return joined(lines);
}

// Reads text, takes it into a fresh template and writes that again.
QByteArray rewritten(const QByteArray &text, platform::Prompt &prompt)
{
    const ReadResult read = ReadTemplate(text);
    if (!read.contents)
        return {};
    RouteTemplate t{prompt};
    t.load(*read.contents);
    return FormatTemplate(t);
}

} // namespace

TEST(ReadTemplate, WorkedExampleReadsBackAsBuiltAndSavesByteForByte)
{
    YesPrompt prompt;
    RouteTemplate built{prompt};
    buildWorkedExample(built);
    for (const QByteArray &text :
         {workedExampleFile(), QByteArray(workedExampleFile()).replace("\r\n", "\n")}) {
        const ReadResult read = ReadTemplate(text);
        ASSERT_TRUE(read.contents)
            << read.failure.line << " " << read.failure.expected.toStdString();
        EXPECT_EQ(read.headingsDiffer, 0);
        EXPECT_TRUE(*read.contents == built.contents());
        RouteTemplate opened{prompt};
        opened.load(*read.contents);
        EXPECT_EQ(FormatTemplate(opened), workedExampleFile());
        EXPECT_TRUE(opened.CheckTemplate().passed);
    }
}

// Bytes above 127 come back as they were written: the file is 8-bit text, not UTF-8.
TEST(ReadTemplate, EightBitTextRoundTrips)
{
    YesPrompt prompt;
    QByteArray text = workedExampleFile();
    text.replace("Area", "Ar\xE9\xFF").replace("Valve", "V\xE4lve");
    const ReadResult read = ReadTemplate(text);
    ASSERT_TRUE(read.contents);
    EXPECT_EQ(read.contents->fields.at(1).label, QStringLiteral("Ar\u00E9\u00FF"));
    EXPECT_EQ(rewritten(text, prompt), text);
}

// Two Pick List fields share a label and only the second has items: the list goes to the first
// of that name, and the file it writes is the same.
TEST(ReadTemplate, ListsOfFieldsSharingALabelRoundTrip)
{
    YesPrompt prompt;
    RouteTemplate t{prompt};
    t.setRunId(QStringLiteral("AB"));
    fillField(t, 0, QStringLiteral("Tag"), QStringLiteral("4"), QStringLiteral("Tag"));
    fillField(t, 1, QStringLiteral("Pick List"), QStringLiteral("3"), QStringLiteral("Unit"));
    fillField(t, 2, QStringLiteral("Pick List"), QStringLiteral("3"), QStringLiteral("Unit"));
    addItems(t, 3, {QStringLiteral("B2"), QStringLiteral("A1")});
    addItems(t, 0, {QStringLiteral("Valve")});
    const QByteArray text = FormatTemplate(t);
    EXPECT_EQ(rewritten(text, prompt), text);
}

namespace {

// The worked example with a field of another type put in slot 4, then its field list and
// display rows made again, as the visit to the field's boxes cleared them.
void exampleWithSlot4(RouteTemplate &t, const QString &type, const QString &label,
                      const QString &placed)
{
    buildWorkedExample(t);
    fillField(t, 4, type, QStringLiteral("3"), label);
    addItems(t, 2, {QStringLiteral("A1")});
    placeField(t, 0, QStringLiteral("Tag"), QStringLiteral("1"), QStringLiteral("1"),
               QStringLiteral("6"));
    placeField(t, 1, placed, QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("3"), true);
}

struct WizardCase
{
    const char *name;
    std::function<void(RouteTemplate &)> build;
    bool saved; // else the checks refuse it
};

} // namespace

// Whatever the wizard lets the user save reads back as it was built; what would not read back,
// the wizard refuses to save.
TEST(ReadTemplate, WhatTheWizardSavesReadsBackAsBuilt)
{
    const QString none = QStringLiteral("None");
    const std::vector<WizardCase> cases = {
        {"worked example", buildWorkedExample, true},
        {"a None slot with width and label, not on the display",
         [&](auto &t) { exampleWithSlot4(t, none, QStringLiteral("Spare"), "Area"); }, true},
        {"a None slot sharing the label of a used field that is on the display",
         [&](auto &t) { exampleWithSlot4(t, none, QStringLiteral("Area"), "Area"); }, true},
        {"a row on the label of a None slot",
         [&](auto &t) { exampleWithSlot4(t, none, QStringLiteral("Spare"), "Spare"); }, false},
        {"a row on a field whose type was then typed over as None",
         [](auto &t) {
             buildWorkedExample(t);
             t.editTypeText(1, QStringLiteral("None"));
         },
         false},
        {"a row on a field whose type was then deleted",
         [](auto &t) {
             buildWorkedExample(t);
             t.editTypeText(1, QString());
         },
         false},
        {"a Pick List field named as the LeakSource list, both with items",
         [](auto &t) {
             t.setRunId(QStringLiteral("7"));
             fillField(t, 0, QStringLiteral("Tag"), QStringLiteral("16"), QStringLiteral("Tag"));
             fillField(t, 1, QStringLiteral("Pick List"), QStringLiteral("60"),
                       QStringLiteral("LeakSource"));
             addItems(t, 0, {QStringLiteral("Valve")});
             addItems(t, 2, {QStringLiteral("A 1"), QStringLiteral(".")});
             placeField(t, 0, QStringLiteral("LeakSource"), QStringLiteral("3"),
                        QStringLiteral("1"), QStringLiteral("9"));
         },
         true},
        {"a tag alone and nothing on the display",
         [](auto &t) {
             t.setRunId(QStringLiteral("ABCD"));
             fillField(t, 0, QStringLiteral("Tag"), QStringLiteral("01"), QStringLiteral("T"),
                       false);
         },
         true},
    };
    for (const WizardCase &c : cases) {
        SCOPED_TRACE(c.name);
        YesPrompt prompt;
        RouteTemplate built{prompt};
        c.build(built);
        const bool passed = built.CheckTemplate().passed;
        ASSERT_EQ(passed, c.saved);
        if (!passed)
            continue;
        const QByteArray text = FormatTemplate(built);
        const ReadResult read = ReadTemplate(text);
        ASSERT_TRUE(read.contents)
            << read.failure.line << ": " << read.failure.expected.toStdString() << "\n"
            << text.toStdString();
        EXPECT_TRUE(*read.contents == built.contents()) << text.toStdString();
        EXPECT_EQ(rewritten(text, prompt), text);
    }
}

// A file changed by hand in its headings reads, says where, and saving writes them anew.
TEST(ReadTemplate, HeadingsThatDifferAreNotedNotRefused)
{
    YesPrompt prompt;
    const QByteArray text = exampleWith(29, {"------ -------- ------ ---"});
    const ReadResult read = ReadTemplate(text);
    ASSERT_TRUE(read.contents);
    EXPECT_EQ(read.headingsDiffer, 29);
    EXPECT_EQ(rewritten(text, prompt), workedExampleFile());
}

TEST(ReadTemplate, FilesThatDoNotReadNameTheLineAndWhatWasExpected)
{
    const QList<QByteArray> sixteenFields(12, "S 2 More");
    const QList<QByteArray> sevenPickLists = {"L 5 LeakRate", "P 1 P2", "P 1 P3", "P 1 P4",
                                              "P 1 P5",       "P 1 P6", "P 1 P7"};
    QList<QByteArray> seventeenItems = {"LABEL=LeakSource"};
    for (int i = 0; i < 17; ++i)
        seventeenItems << "I" + QByteArray::number(i);
    const QList<QByteArray> sevenRows = {"LeakRate 2 1 5", "Tag 3 1 1", "Tag 3 5 1", "Tag 3 9 1",
                                         "Tag 3 13 1"};
    const struct
    {
        const char *what;
        QByteArray text;
        int line;
        int expected;
        bool endOfFile;
    } cases[] = {
        {"empty file", "", 1, Text::T1510_ROUTEDATABASETheFirst, true},
        {"not a template", "Hello\r\nworld\r\n", 1, Text::T1510_ROUTEDATABASETheFirst, false},
        {"no version", exampleWith(2, {"VER= 2.00"}), 2, Text::T1511_TheLine, false},
        {"run ID too long", exampleWith(3, {"RUN ID=12345"}), 3, Text::T1512_RUNIDAndA, false},
        {"cut short", workedExampleFile().left(workedExampleFile().indexOf("C 20")), 11,
         Text::T1515_ARouteFieldS, true},
        {"cut in the display rows", workedExampleFile().left(workedExampleFile().indexOf("Area 1")),
         25, Text::T1523_ADisplayRowA, true},
        {"no END", workedExampleFile().chopped(5), 32, Text::T1511_TheLine, true},
        {"tag not first", exampleWith(7, {"S 6 Tag"}), 7, Text::T1514_TheTagFieldT, false},
        {"unknown field letter", exampleWith(8, {"QX 8 Area"}), 8, Text::T1515_ARouteFieldS, false},
        {"a second tag", exampleWith(8, {"T 8 Area"}), 8, Text::T1515_ARouteFieldS, false},
        {"width not a number", exampleWith(9, {"P 6a Unit"}), 9, Text::T1516_AWidthOfOr, false},
        {"width of 3 digits", exampleWith(9, {"P 006 Unit"}), 9, Text::T1516_AWidthOfOr, false},
        {"no label", exampleWith(9, {"P 6"}), 9, Text::T1515_ARouteFieldS, false},
        {"label too long", exampleWith(9, {"P 6 ThirteenChars"}), 9, Text::T1517_ALabelOfAt, false},
        {"field after the comment", exampleWith(11, {"C 20 Comment", "S 2 Late"}), 12,
         Text::T1513_AnEmptyLine, false},
        {"16 fields", exampleWith(10, QList<QByteArray>{"L 5 LeakRate"} + sixteenFields), 22,
         Text::T1518_NoMoreThanRoute, false},
        {"7 Pick List fields", exampleWith(10, sevenPickLists), 16, Text::T1519_NoMoreThanPick,
         false},
        {"item before a list", exampleWith(15, {"Valve"}), 15, Text::T1520_LABELAndTheName, false},
        {"list naming no pick list", exampleWith(18, {"LABEL=Area"}), 18,
         Text::T1520_LABELAndTheName, false},
        {"7 pick lists: LeakSource twice", exampleWith(18, {"LABEL=LeakSource"}), 18,
         Text::T1520_LABELAndTheName, false},
        {"17 items", exampleWith(15, seventeenItems), 32, Text::T1522_NoMoreThanItems, false},
        {"item too long", exampleWith(16, {"Seventeen chars.."}), 16, Text::T1521_APickListItem,
         false},
        {"display row naming no field", exampleWith(25, {"Zone 1 11 -5"}), 25,
         Text::T1524_TheLabelOfA, false},
        {"display row on the comment", exampleWith(25, {"Comment 1 11 5"}), 25,
         Text::T1524_TheLabelOfA, false},
        {"display start not a number", exampleWith(25, {"Area 1 x1 -5"}), 25,
         Text::T1523_ADisplayRowA, false},
        {"display line of 2 digits", exampleWith(25, {"Area 10 1 5"}), 25, Text::T1523_ADisplayRowA,
         false},
        {"display row without a length", exampleWith(25, {"Area 1 11"}), 25,
         Text::T1523_ADisplayRowA, false},
        {"7 display rows", exampleWith(26, sevenRows), 30, Text::T1525_NoMoreThanDisplay, false},
        {"line too long", exampleWith(16, {QByteArray(kMaxLineLength + 1, 'x')}), 16,
         Text::T1526_ALineOfAt, false},
        {"text after END", workedExampleFile() + "\r\nmore\r\n", 34, Text::T1527_NothingAfterEND,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult read = ReadTemplate(c.text);
        ASSERT_FALSE(read.contents);
        EXPECT_EQ(read.failure.line, c.line);
        EXPECT_TRUE(read.failure.expected.startsWith(LoadText(c.expected).section('%', 0, 0)))
            << read.failure.expected.toStdString();
        EXPECT_EQ(read.failure.endOfFile, c.endOfFile);
    }
}

TEST(ReadTemplate, TheBoxShowsTheLineShortened)
{
    const ReadResult read = ReadTemplate(exampleWith(16, {QByteArray(500, 'x')}));
    ASSERT_FALSE(read.contents);
    const QString text = describeFailure(QStringLiteral("/data/route one.txt"), read.failure);
    EXPECT_TRUE(text.contains(QStringLiteral("/data/route one.txt")));
    EXPECT_TRUE(text.contains(LoadText(Text::T1504_Line).arg(16) + ' ' + QString(60, 'x') +
                              QStringLiteral("...\r\n")));
    EXPECT_TRUE(text.endsWith(LoadText(Text::T1526_ALineOfAt).arg(kMaxLineLength)));

    const ReadResult cut = ReadTemplate("ROUTE DATABASE\r\n");
    EXPECT_TRUE(
        describeFailure(QStringLiteral("/r"), cut.failure)
            .contains(LoadText(Text::T1504_Line).arg(2) + ' ' + LoadText(Text::T1506_TheEndOfThe)));
}

// A file that reads but breaks the wizard's rules opens with those boxes red, and saving is
// blocked until they are fixed.
TEST(ReadTemplate, RulesTheFileBreaksShowRed)
{
    YesPrompt prompt;
    const QByteArray text = exampleWith(
        10, {"L 5 LeakRate", "H 2 Key1", "H 0 Key2", "N 61 Wide", "S 2 "}); // lines 11 to 14
    ReadResult read = ReadTemplate(text);
    ASSERT_TRUE(read.contents);
    EXPECT_EQ(read.headingsDiffer, 32);
    read.contents->displayRows.push_back({QStringLiteral("Key1"), QStringLiteral("4"),
                                          QStringLiteral("1"), QStringLiteral("2"), false});
    RouteTemplate t{prompt};
    t.load(*read.contents);
    EXPECT_FALSE(t.isRed({BoxKind::FieldType, 4}));
    EXPECT_TRUE(t.isRed({BoxKind::FieldType, 5}));
    EXPECT_TRUE(t.isRed({BoxKind::FieldWidth, 5}));
    EXPECT_TRUE(t.isRed({BoxKind::FieldWidth, 6}));
    EXPECT_TRUE(t.isRed({BoxKind::FieldLabel, 7}));
    EXPECT_TRUE(t.isRed({BoxKind::DisplayLine, 3}));
    EXPECT_FALSE(t.isRed({BoxKind::DisplayLine, 0}));
    EXPECT_EQ(t.statusText(), LoadText(Text::T1261_OnlyOneFieldOf));
    const CheckResult check = t.CheckTemplate();
    EXPECT_FALSE(check.passed);
    EXPECT_EQ(check.message, Text::T1324_FixErrorBeforeSaving);
    EXPECT_EQ(check.box, (Box{BoxKind::FieldType, 5}));
}

TEST(ReadTemplateFile, TooLargeOrNotAFileIsRefusedUnread)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FileSystem fileSystem;
    const QString large = folder.filePath(QStringLiteral("large route.txt"));
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ROUTE DATABASE\r\n");
    ASSERT_TRUE(file.resize(50 * 1024 * 1024));
    file.close();
    ReadResult read = ReadTemplateFile(fileSystem, large);
    ASSERT_FALSE(read.contents);
    EXPECT_EQ(read.failure.line, 0);
    EXPECT_EQ(read.failure.expected,
              LoadText(Text::T1528_AFileOfAt).arg(kMaxTemplateFileSize).arg(50 * 1024 * 1024));

    // Opening a pipe for reading would wait for a writer that never comes.
    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    read = ReadTemplateFile(fileSystem, pipe);
    ASSERT_FALSE(read.contents);
    EXPECT_EQ(read.failure.expected, LoadText(Text::T1529_AFileNotA));

    const QString saved = folder.filePath(QStringLiteral("saved.txt"));
    ASSERT_TRUE(QFile(saved).open(QIODevice::WriteOnly));
    {
        QFile out(saved);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(workedExampleFile());
    }
    read = ReadTemplateFile(fileSystem, saved);
    EXPECT_TRUE(read.contents);
}

// A file the user may not read is an error the caller reports, not a file that does not read.
TEST(ReadTemplateFile, UnreadableFileThrows)
{
    if (!runsAsOrdinaryUser())
        return;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("locked.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(workedExampleFile());
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    try {
        ReadTemplateFile(FileSystem(), path);
        ADD_FAILURE() << "read a file without read permission";
    } catch (const AppError &error) {
        EXPECT_EQ(error.error().number, 70);
    }
}
