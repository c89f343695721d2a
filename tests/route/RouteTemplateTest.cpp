#include "RouteFixtures.h"
#include "support/ScriptedPrompt.h"

#include "core/Catalogue.h"
#include "route/RouteTemplate.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

using namespace route;

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);

// Slot 0 complete, so the display rows offer the labels.
void fillTag(RouteTemplate &t, const QString &width = QStringLiteral("3"))
{
    fillField(t, 0, QStringLiteral("Tag"), width, QStringLiteral("Tag"));
}

std::vector<int> cellsOf(const RouteTemplate &t, const QColor &colour)
{
    std::vector<int> cells;
    for (int k = 0; k < kCellCount; ++k) {
        if (t.cellColors()[k] == colour)
            cells.push_back(k);
    }
    return cells;
}

std::vector<int> range(int first, int last)
{
    std::vector<int> cells;
    for (int k = first; k <= last; ++k)
        cells.push_back(k);
    return cells;
}

} // namespace

TEST(RouteTemplateStart, OnlyTheTagAndTheNextTypeBoxAreUnlocked)
{
    RouteTemplate t{platform::prompt()};
    EXPECT_EQ(t.field(0).type, "Tag");
    EXPECT_EQ(t.typeChoices(0), QStringList{"Tag"});
    EXPECT_EQ(t.typeChoices(1).size(), 8);
    EXPECT_TRUE(t.field(0).unlocked);
    EXPECT_TRUE(t.typeBoxEnabled(1));
    EXPECT_FALSE(t.field(1).unlocked);
    EXPECT_FALSE(t.typeBoxEnabled(2));
    EXPECT_EQ(t.pickListNames(), (QStringList{"LeakSource", "RepairMethod"}));
    EXPECT_EQ(t.comment().label, "Comment");
    EXPECT_FALSE(t.comment().included);
    EXPECT_EQ(t.displayRow(3).line, "1");
    EXPECT_EQ(t.displayRow(3).lengthMaximum, 60);
    EXPECT_EQ(t.displayRow(0).colour, kRed);
    EXPECT_EQ(t.displayRow(5).colour, QColor(0, 255, 255));
    EXPECT_TRUE(t.displayRow(0).choices.isEmpty());
    EXPECT_EQ(t.shownItemStore(), 0);
    EXPECT_EQ(t.selectedPickList(), -1);
}

TEST(RouteTemplateStart, ChoosingNoneStillUnlocksTheNextSlot)
{
    RouteTemplate t{platform::prompt()};
    t.chooseType(1, QStringLiteral("None"));
    EXPECT_TRUE(t.field(1).unlocked);
    EXPECT_TRUE(t.typeBoxEnabled(2));
    t.leaveType(2); // still empty: stays locked
    EXPECT_FALSE(t.typeBoxEnabled(3));
}

struct EditCheckCase
{
    const char *name;
    std::function<void(RouteTemplate &)> edit;
    Box box;
    int message; // 0: passes
    bool focusBack;
};

TEST(RouteTemplateChecks, EachBoxCheckShowsItsMessage)
{
    const QString s = QStringLiteral("String");
    const std::vector<EditCheckCase> cases = {
        {"tag width 17",
         [](auto &t) {
             t.setWidthText(0, "17");
             t.leaveWidth(0);
         },
         {BoxKind::FieldWidth, 0},
         1321,
         true},
        {"tag width 16", [](auto &t) { fillTag(t, "16"); }, {BoxKind::FieldWidth, 0}, 0, false},
        {"width 0",
         [](auto &t) {
             t.setWidthText(2, "0");
             t.leaveWidth(2);
         },
         {BoxKind::FieldWidth, 2},
         1259,
         true},
        {"empty width", [&](auto &t) { t.leaveWidth(2); }, {BoxKind::FieldWidth, 2}, 1259, true},
        {"width 60",
         [&](auto &t) { fillField(t, 2, s, "60", "A"); },
         {BoxKind::FieldWidth, 2},
         0,
         false},
        {"total 376, unused slots counted",
         [&](auto &t) {
             fillTag(t, "16");
             for (int slot = 1; slot <= 6; ++slot)
                 t.setWidthText(slot, "60");
             t.leaveWidth(6);
         },
         {BoxKind::FieldWidth, 6},
         1260,
         true},
        {"blank label of a used field",
         [&](auto &t) { fillField(t, 1, s, "5", ""); },
         {BoxKind::FieldLabel, 1},
         1287,
         false},
        {"blank label of a None field",
         [](auto &t) { fillField(t, 1, "None", "5", ""); },
         {BoxKind::FieldLabel, 1},
         0,
         false},
        {"blank label without width",
         [&](auto &t) { fillField(t, 1, s, "", ""); },
         {BoxKind::FieldLabel, 1},
         0,
         false},
        {"second Leak Rate",
         [](auto &t) {
             t.chooseType(1, "Leak Rate");
             t.chooseType(4, "Leak Rate");
         },
         {BoxKind::FieldType, 4},
         1261,
         true},
        {"seventh Pick List",
         [](auto &t) {
             for (int slot = 1; slot <= 7; ++slot)
                 t.chooseType(slot, "Pick List");
         },
         {BoxKind::FieldType, 7},
         1286,
         true},
        {"comment width 61",
         [](auto &t) {
             t.setCommentIncluded(true);
             t.setCommentWidth("61");
             t.leaveCommentWidth();
         },
         {BoxKind::CommentWidth, 0},
         1259,
         true},
        {"display line 4",
         [](auto &t) { t.setDisplayText(1, DisplayValue::Line, "4"); },
         {BoxKind::DisplayLine, 1},
         1270,
         false},
        {"display line 0",
         [](auto &t) { t.setDisplayText(1, DisplayValue::Line, "0"); },
         {BoxKind::DisplayLine, 1},
         1270,
         false},
        {"display start 21",
         [](auto &t) { t.setDisplayText(2, DisplayValue::Start, "21"); },
         {BoxKind::DisplayStart, 2},
         1271,
         false},
        {"display length 61",
         [](auto &t) { t.setDisplayText(3, DisplayValue::Length, "61"); },
         {BoxKind::DisplayLength, 3},
         1272,
         false},
        {"display length empty",
         [](auto &t) { t.setDisplayText(3, DisplayValue::Length, ""); },
         {BoxKind::DisplayLength, 3},
         1272,
         false},
    };
    for (const EditCheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        RouteTemplate t{platform::prompt()};
        QSignalSpy attention(&t, &RouteTemplate::attention);
        QSignalSpy focus(&t, &RouteTemplate::focusRequested);
        c.edit(t);
        const bool fails = c.message != 0;
        EXPECT_EQ(t.isRed(c.box), fails);
        if (!fails) {
            EXPECT_EQ(t.statusText(), "");
            continue;
        }
        QString expected = LoadText(c.message);
        if (c.message == 1272)
            expected += QStringLiteral("60");
        EXPECT_EQ(t.statusText(), expected);
        EXPECT_FALSE(attention.isEmpty());
        bool focused = false;
        for (const auto &call : focus)
            focused = focused || call.at(0).value<Box>() == c.box;
        EXPECT_EQ(focused, c.focusBack);
    }
}

TEST(RouteTemplateChecks, PassingCheckTurnsTheBoxBlackAgain)
{
    RouteTemplate t{platform::prompt()};
    t.setWidthText(3, QStringLiteral("99"));
    t.leaveWidth(3);
    ASSERT_TRUE(t.isRed({BoxKind::FieldWidth, 3}));
    t.setWidthText(3, QStringLiteral("9"));
    t.leaveWidth(3);
    EXPECT_FALSE(t.isRed({BoxKind::FieldWidth, 3}));
    EXPECT_EQ(t.statusText(), "");
}

TEST(RouteTemplateChecks, TypeFeedbackFollowsTheKindOfChange)
{
    RouteTemplate t{platform::prompt()};
    t.chooseType(1, QStringLiteral("Hidden Key"));
    t.chooseType(2, QStringLiteral("Hidden Key"));
    const Box second{BoxKind::FieldType, 2};
    ASSERT_TRUE(t.isRed(second));

    // A passing change to a single-use type leaves the feedback as it was.
    t.chooseType(2, QStringLiteral("Leak Rate"));
    EXPECT_TRUE(t.isRed(second));
    EXPECT_EQ(t.statusText(), LoadText(Text::T1261_OnlyOneFieldOf));
    // Leaving the box checks again and clears it.
    t.leaveType(2);
    EXPECT_FALSE(t.isRed(second));
    EXPECT_EQ(t.statusText(), "");

    t.chooseType(3, QStringLiteral("Leak Rate"));
    ASSERT_TRUE(t.isRed({BoxKind::FieldType, 3}));
    t.chooseType(3, QStringLiteral("None"));
    EXPECT_FALSE(t.isRed({BoxKind::FieldType, 3}));

    // Deleting the text runs the change checks, and the slot is not rebuilt over.
    t.editTypeText(3, QString());
    EXPECT_EQ(t.field(3).type, "");
}

TEST(RouteTemplateChecks, SeventhPickListIsClearedWhenItsBoxIsLeft)
{
    RouteTemplate t{platform::prompt()};
    for (int slot = 1; slot <= 7; ++slot)
        t.chooseType(slot, QStringLiteral("Pick List"));
    ASSERT_TRUE(t.isRed({BoxKind::FieldType, 7}));
    t.leaveType(7); // only the single-use check runs on leaving
    EXPECT_FALSE(t.isRed({BoxKind::FieldType, 7}));
}

TEST(RouteTemplateRebuild, DisplayChoicesFollowTheLabels)
{
    RouteTemplate t{platform::prompt()};
    fillField(t, 1, QStringLiteral("None"), QStringLiteral("4"), QStringLiteral("Spare"));
    EXPECT_TRUE(t.displayRow(0).choices.isEmpty()); // the tag is not complete yet
    fillTag(t);
    const QStringList expected = {"Tag", "Spare", "[None]"};
    for (int row = 0; row < kDisplayRowCount; ++row)
        EXPECT_EQ(t.displayRow(row).choices, expected);
}

TEST(RouteTemplateRebuild, AnyRouteFieldVisitResetsTheDisplayAndFieldLists)
{
    RouteTemplate t{platform::prompt()};
    buildWorkedExample(t);
    t.setDisplayText(4, DisplayValue::Line, QStringLiteral("4"));
    ASSERT_EQ(t.items(2).size(), 2);
    ASSERT_FALSE(cellsOf(t, kRed).empty());

    t.leaveLabel(3);

    for (int row = 0; row < kDisplayRowCount; ++row) {
        const DisplayEntry &entry = t.displayRow(row);
        EXPECT_EQ(entry.field, "");
        EXPECT_EQ(entry.line + entry.start + entry.length, "111");
        EXPECT_FALSE(entry.rightJustified);
        EXPECT_FALSE(t.isRed({BoxKind::DisplayLine, row}));
    }
    EXPECT_EQ(cellsOf(t, Qt::white).size(), size_t(kCellCount));
    EXPECT_EQ(t.items(0), (QStringList{"Valve", "Pump"}));
    EXPECT_TRUE(t.items(2).isEmpty());
    EXPECT_EQ(t.pickListNames(), (QStringList{"LeakSource", "RepairMethod", "Unit"}));
    EXPECT_EQ(t.selectedPickList(), -1);
    // The length maximum stays what the last chosen field gave.
    EXPECT_EQ(t.displayRow(1).lengthMaximum, 8);
}

TEST(RouteTemplateRebuild, FailedWidthMessageSurvivesTheRebuild)
{
    RouteTemplate t{platform::prompt()};
    buildWorkedExample(t);
    t.setWidthText(2, QStringLiteral("0"));
    t.leaveWidth(2);
    EXPECT_EQ(t.statusText(), LoadText(Text::T1259_WidthMustBeBetween));
    EXPECT_TRUE(t.isRed({BoxKind::FieldWidth, 2}));
}

TEST(RouteTemplateDisplay, ChoosingAFieldTakesItsWidth)
{
    RouteTemplate t{platform::prompt()};
    fillTag(t);
    fillField(t, 1, QStringLiteral("String"), QStringLiteral("20"), QStringLiteral("Short"));
    fillField(t, 2, QStringLiteral("String"), QStringLiteral("30"), QStringLiteral("Long"));
    t.chooseDisplayField(0, QStringLiteral("Short"));
    EXPECT_EQ(t.displayRow(0).length, "20");
    EXPECT_EQ(t.displayRow(0).lengthMaximum, 20);
    t.chooseDisplayField(0, QStringLiteral("Long"));
    EXPECT_EQ(t.displayRow(0).length, "30");
    EXPECT_EQ(t.displayRow(0).lengthMaximum, 30);
    EXPECT_FALSE(t.isRed({BoxKind::DisplayLength, 0}));
    EXPECT_EQ(t.statusText(), "");

    // The maximum now limits the length and the spin arrows.
    t.setDisplayText(0, DisplayValue::Length, QStringLiteral("31"));
    EXPECT_EQ(t.statusText(), LoadText(Text::T1272_DisplayLengthMustBe) + "30");
    t.stepDisplayValue(0, DisplayValue::Length, +1);
    EXPECT_EQ(t.displayRow(0).length, "30");
    t.setDisplayText(0, DisplayValue::Line, QStringLiteral("3"));
    t.stepDisplayValue(0, DisplayValue::Line, +1);
    EXPECT_EQ(t.displayRow(0).line, "3");
}

TEST(RouteTemplateDisplay, TheLastSlotWithTheLabelWins)
{
    RouteTemplate t{platform::prompt()};
    fillTag(t);
    fillField(t, 1, QStringLiteral("String"), QStringLiteral("7"), QStringLiteral("Twin"));
    fillField(t, 2, QStringLiteral("Number"), QStringLiteral("9"), QStringLiteral("Twin"));
    t.chooseDisplayField(0, QStringLiteral("Twin"));
    EXPECT_EQ(t.displayRow(0).length, "9");
}

TEST(RouteTemplateDisplay, NoneFreesTheCellsOnlyWhenTheLengthChanges)
{
    RouteTemplate t{platform::prompt()};
    fillTag(t);
    placeField(t, 0, QStringLiteral("Tag"), "1", "1", "3");
    placeField(t, 1, QStringLiteral("Tag"), "2", "1", "1");
    ASSERT_EQ(cellsOf(t, kRed), range(0, 6));
    ASSERT_EQ(cellsOf(t, kGreen), range(20, 24));

    t.chooseDisplayField(0, QStringLiteral("[None]"));
    EXPECT_EQ(t.displayRow(0).length, "1");
    EXPECT_TRUE(cellsOf(t, kRed).empty());

    t.chooseDisplayField(1, QStringLiteral("[None]"));
    EXPECT_EQ(cellsOf(t, kGreen), range(20, 24)); // length was 1 already: no layout pass
}

TEST(RouteTemplateDisplay, EditedFieldTextResetsTheRow)
{
    RouteTemplate t{platform::prompt()};
    fillTag(t);
    placeField(t, 2, QStringLiteral("Tag"), "2", "5", "3", true);
    t.editDisplayFieldText(2, QString());
    const DisplayEntry &entry = t.displayRow(2);
    EXPECT_EQ(entry.line + entry.start + entry.length, "111");
    EXPECT_FALSE(entry.rightJustified);
}

TEST(RouteTemplateLayout, RunContinuesOnTheNextLineAndFailsPastTheLastCell)
{
    RouteTemplate t{platform::prompt()};
    fillField(t, 0, QStringLiteral("Tag"), QStringLiteral("5"), QStringLiteral("Sensor"));
    placeField(t, 0, QStringLiteral("Sensor"), "1", "15", "5");
    EXPECT_EQ(cellsOf(t, kRed), range(14, 25));
    EXPECT_EQ(t.statusText(), "");

    placeField(t, 1, QStringLiteral("Sensor"), "2", "15", "1");
    ASSERT_EQ(cellsOf(t, kGreen), range(34, 41));

    QSignalSpy attention(&t, &RouteTemplate::attention);
    t.setDisplayText(0, DisplayValue::Line, QStringLiteral("3")); // cells 54 to 65
    EXPECT_EQ(t.statusText(), LoadText(Text::T1273_EntryDoesNotFit));
    EXPECT_FALSE(attention.isEmpty());
    for (const BoxKind kind : {BoxKind::DisplayField, BoxKind::DisplayLine, BoxKind::DisplayStart,
                               BoxKind::DisplayLength})
        EXPECT_TRUE(t.isRed({kind, 0}));
    EXPECT_TRUE(cellsOf(t, kRed).empty());
    EXPECT_TRUE(cellsOf(t, kGreen).empty()); // rows after the failing one are not laid out
    EXPECT_EQ(t.ComputeDisplayLayout(), 0);

    t.setDisplayText(0, DisplayValue::Line, QStringLiteral("1"));
    EXPECT_FALSE(t.isRed({BoxKind::DisplayField, 0}));
    EXPECT_EQ(cellsOf(t, kGreen), range(34, 41));
}

TEST(RouteTemplateLayout, OverlapsTurnBlack)
{
    RouteTemplate t{platform::prompt()};
    fillTag(t, QStringLiteral("9"));
    fillField(t, 1, QStringLiteral("String"), QStringLiteral("9"), QStringLiteral("Area"));
    placeField(t, 0, QStringLiteral("Tag"), "1", "1", "6");  // cells 0 to 9
    placeField(t, 1, QStringLiteral("Area"), "1", "9", "2"); // cells 8 to 14
    EXPECT_EQ(cellsOf(t, kRed), range(0, 7));
    EXPECT_EQ(cellsOf(t, Qt::black), range(8, 9));
    EXPECT_EQ(cellsOf(t, kGreen), range(10, 14));

    placeField(t, 2, QStringLiteral("Tag"), "1", "9", "1"); // cells 8 to 12
    EXPECT_EQ(cellsOf(t, Qt::black), range(8, 12));
    EXPECT_TRUE(cellsOf(t, kYellow).empty());
}

TEST(RouteTemplateLayout, RowBeforeTheFirstCellTouchesNothing)
{
    RouteTemplate t{platform::prompt()};
    fillTag(t);
    placeField(t, 0, QStringLiteral("Tag"), "1", "1", "3");
    t.setDisplayText(0, DisplayValue::Line, QString());
    t.setDisplayText(1, DisplayValue::Start, QStringLiteral("0"));
    placeField(t, 2, QStringLiteral("Tag"), "3", "1", "1");
    EXPECT_TRUE(cellsOf(t, kRed).empty());
    EXPECT_EQ(cellsOf(t, kYellow), range(40, 44));
    EXPECT_TRUE(t.isRed({BoxKind::DisplayLine, 0}));
    EXPECT_FALSE(t.isRed({BoxKind::DisplayField, 0}));
}

TEST(RouteTemplateLayout, LayoutPassKeepsABoxRedFromItsOwnCheck)
{
    RouteTemplate t{platform::prompt()};
    fillTag(t);
    placeField(t, 0, QStringLiteral("Tag"), "1", "1", "3");
    t.setDisplayText(0, DisplayValue::Start, QStringLiteral("25"));
    ASSERT_TRUE(t.isRed({BoxKind::DisplayStart, 0}));
    placeField(t, 1, QStringLiteral("Tag"), "3", "1", "1"); // a layout pass that row 0 passes
    EXPECT_TRUE(t.isRed({BoxKind::DisplayStart, 0}));
}

TEST(RouteTemplatePickLists, AddRemoveAndMove)
{
    ScriptedPrompt prompt;
    RouteTemplate t{prompt};
    QSignalSpy attention(&t, &RouteTemplate::attention);

    t.setItemEntry(QStringLiteral("Valve"));
    t.addItem(); // no list selected
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, LoadText(Text::T1285_MustSelectPickList));
    EXPECT_EQ(prompt.messages[0].title, LoadText(Text::T1160_Error));
    EXPECT_EQ(prompt.messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(t.itemEntry(), "Valve");

    t.moveItem(-1);
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[1].text, LoadText(Text::T1323_SelectAPickList));
    EXPECT_EQ(prompt.messages[1].title, LoadText(Text::T1322_Attention));
    ASSERT_EQ(attention.size(), 1);
    EXPECT_FALSE(attention[0].at(0).toBool()); // a beep, no flash

    t.selectPickList(1);
    EXPECT_EQ(t.shownItemStore(), 1);
    EXPECT_EQ(t.itemEntry(), "");
    t.addItem(); // empty entry: nothing
    EXPECT_TRUE(t.items(1).isEmpty());

    QStringList sixteen;
    for (int i = 0; i < kMaxItems; ++i)
        sixteen << QStringLiteral("Item %1").arg(i);
    addItems(t, 1, sixteen + QStringList{QStringLiteral("Extra")});
    EXPECT_EQ(t.items(1), sixteen);
    EXPECT_EQ(t.statusText(), LoadText(Text::T1282_PickListsCannotHave));
    EXPECT_EQ(attention.size(), 2);
    EXPECT_EQ(t.itemEntry(), "");

    t.selectItem(0);
    t.moveItem(-1);
    EXPECT_EQ(t.items(1).first(), "Item 0");
    EXPECT_EQ(t.selectedItem(1), 0);
    t.moveItem(+1);
    EXPECT_EQ(t.items(1).mid(0, 2), (QStringList{"Item 1", "Item 0"}));
    EXPECT_EQ(t.selectedItem(1), 1);
    t.selectItem(15);
    t.moveItem(+1);
    EXPECT_EQ(t.items(1).last(), "Item 15");
    EXPECT_EQ(t.selectedItem(1), 15);

    t.removeItem();
    EXPECT_EQ(t.items(1).size(), 15);
    EXPECT_EQ(t.items(1).last(), "Item 14");
    t.removeItem(); // nothing selected any more
    EXPECT_EQ(t.items(1).size(), 15);
    EXPECT_EQ(prompt.messages.size(), 2u);
}

TEST(RouteTemplatePickLists, NameWithoutItemStoreCannotTakeItems)
{
    ScriptedPrompt prompt;
    RouteTemplate t{prompt};
    for (int slot = 1; slot <= 7; ++slot) {
        t.chooseType(slot, QStringLiteral("Pick List"));
        t.setLabelText(slot, QStringLiteral("List%1").arg(slot));
    }
    t.leaveLabel(7);
    ASSERT_EQ(t.pickListNames().size(), 9);
    addItems(t, 8, {QStringLiteral("A")});
    EXPECT_EQ(t.shownItemStore(), -1);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, LoadText(Text::T1285_MustSelectPickList));
}

// What a screen reader is told of the display picture: the cells of each row, then overlaps.
TEST(RouteTemplateLayout, DescriptionNamesEachRowsCellsAndTheOverlaps)
{
    const struct
    {
        const char *what;
        std::function<void(RouteTemplate &)> build;
        QString description;
    } cases[] = {
        {"nothing placed", [](RouteTemplate &t) { fillTag(t); },
         "No row is placed on the display."},
        {"worked example", buildWorkedExample,
         "Row 1, Tag: line 1, columns 1 to 10. Row 2, Area: line 1, columns 11 to 20. "
         "Row 3, LeakRate: line 2, columns 1 to 14."},
        {"onto the next line",
         [](RouteTemplate &t) {
             fillField(t, 0, QStringLiteral("Tag"), QStringLiteral("5"), QStringLiteral("Sensor"));
             placeField(t, 0, QStringLiteral("Sensor"), "1", "15", "5");
         },
         "Row 1, Sensor: line 1 column 15 to line 2 column 6."},
        {"overlaps",
         [](RouteTemplate &t) {
             fillTag(t, QStringLiteral("9"));
             fillField(t, 1, QStringLiteral("String"), QStringLiteral("9"), QStringLiteral("Area"));
             placeField(t, 0, QStringLiteral("Tag"), "1", "1", "6");
             placeField(t, 1, QStringLiteral("Area"), "1", "9", "2");
             placeField(t, 3, QStringLiteral("Tag"), "3", "1", "1");
         },
         "Row 1, Tag: line 1, columns 1 to 10. Row 2, Area: line 1, columns 9 to 15. "
         "Row 4, Tag: line 3, columns 1 to 5. Rows 1 and 2 overlap at line 1, columns 9 to 10."},
    };
    for (const auto &[what, build, description] : cases) {
        SCOPED_TRACE(what);
        RouteTemplate t{platform::prompt()};
        build(t);
        EXPECT_EQ(t.displayDescription(), description);
    }
}
