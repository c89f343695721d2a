#include "RouteFixtures.h"
#include "support/ScriptedPrompt.h"

#include "core/Catalogue.h"
#include "platform/Beep.h"
#include "route/ColorSquare.h"
#include "route/FormFlash.h"
#include "route/SpinButton.h"
#include "route/frmRouteBuild.h"
#include "support/Controls.h"
#include "support/FileContents.h"
#include "support/TextContrast.h"
#include "ui/Contrast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace route;
using platform::Answer;

namespace {

// A failed check's text: red, and readable against the box (pure red on white is not quite).
::testing::AssertionResult showsRed(const QWidget *box)
{
    const QColor text = box->palette().color(QPalette::Text);
    const QColor base = box->palette().color(QPalette::Base);
    const int hue = text.hslHue();
    if ((hue <= 10 || hue >= 350) && text.hslSaturation() > 200 && contrastRatio(text, base) >= 4.5)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << qPrintable(text.name()) << " on " << qPrintable(base.name()) << ", "
           << contrastRatio(text, base) << ":1";
}

class RouteWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setBeepHandler([this] { ++m_beeps; });
        m_wizard.setSelectedFolder([this] { return m_folder.path(); });
        m_wizard.setShowFile([this](const QString &path) { m_shown << path; });
        m_wizard.show();
        m_wizard.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_wizard));
    }

    void TearDown() override { platform::setBeepHandler({}); }

    template <class T>
    T *child(const QString &name, std::source_location where = std::source_location::current())
    {
        return ::child<T>(m_wizard, name, where);
    }
    QLineEdit *box(const QString &name) { return child<QLineEdit>(name); }
    QComboBox *combo(const QString &name) { return child<QComboBox>(name); }
    QString status() { return child<QStatusBar>("sbrRouteForm")->currentMessage(); }
    int page() { return child<QTabWidget>("SSTab1")->currentIndex(); }

    // Lets queued focus changes and repaints run.
    void settle() { QCoreApplication::processEvents(); }

    void click(const QString &name)
    {
        QWidget *button = child<QWidget>(name);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // A click on a page tab, where the user clicks it.
    void clickTab(int index)
    {
        QTabBar *bar = child<QTabWidget>("SSTab1")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        settle();
    }

    void focus(QWidget *widget)
    {
        child<QTabWidget>("SSTab1")->setCurrentWidget(widget->parentWidget());
        widget->setFocus(Qt::MouseFocusReason);
        settle();
    }

    // Types into a box that gets the focus first, then leaves it with Tab.
    void typeAndLeave(QWidget *widget, const QString &text)
    {
        focus(widget);
        QTest::keyClicks(widget, text);
        QTest::keyClick(widget, Qt::Key_Tab);
        settle();
    }

    // Picks an entry of a combo box's list with the arrow keys.
    void choose(QComboBox *comboBox, const QString &text)
    {
        focus(comboBox);
        const int target = comboBox->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        while (comboBox->currentIndex() != target)
            QTest::keyClick(comboBox,
                            comboBox->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        settle();
    }

    void fillSlot(int slot, const QString &type, const QString &width, const QString &label,
                  bool editable = true)
    {
        if (slot > 0)
            choose(combo(QStringLiteral("cmbType(%1)").arg(slot)), type);
        QCheckBox *edit = child<QCheckBox>(QStringLiteral("chkEditable(%1)").arg(slot));
        if (edit->isChecked() != editable)
            QTest::mouseClick(edit, Qt::LeftButton);
        typeAndLeave(box(QStringLiteral("txtFieldWidth(%1)").arg(slot)), width);
        typeAndLeave(box(QStringLiteral("txtLabel(%1)").arg(slot)), label);
    }

    void setDisplayRow(int row, const QString &field, const QString &line, const QString &start,
                       const QString &length, bool rightJustified = false)
    {
        choose(combo(QStringLiteral("cmbDispType(%1)").arg(row)), field);
        const QString names[] = {"txtDispLine(%1)", "txtStartCol(%1)", "txtDispLength(%1)"};
        const QString values[] = {line, start, length};
        for (int v = 0; v < 3; ++v) {
            QLineEdit *valueBox = box(names[v].arg(row));
            if (valueBox->text() == values[v])
                continue;
            focus(valueBox);
            valueBox->selectAll();
            QTest::keyClicks(valueBox, values[v]);
        }
        if (rightJustified)
            QTest::mouseClick(child<QCheckBox>(QStringLiteral("chkDispAlign(%1)").arg(row)),
                              Qt::LeftButton);
    }

    void addItems(int list, const QStringList &items)
    {
        QListWidget *lists = child<QListWidget>("lstPickLists");
        focus(lists);
        QTest::mouseClick(lists->viewport(), Qt::LeftButton, {},
                          lists->visualItemRect(lists->item(list)).center());
        settle();
        for (const QString &item : items) {
            QTest::keyClicks(box("txtAddListItem"), item);
            click("cmdAddItem");
        }
    }

    // The worked example, entered as a user would.
    void enterWorkedExample()
    {
        typeAndLeave(box("txtRunID"), "42");
        click("cmdNextTab");
        fillSlot(0, "Tag", "6", "Tag");
        fillSlot(1, "String", "8", "Area", false);
        fillSlot(2, "Pick List", "6", "Unit");
        fillSlot(3, "Leak Rate", "5", "LeakRate");
        QTest::mouseClick(child<QCheckBox>("chkComment"), Qt::LeftButton);
        typeAndLeave(box("txtCommentWidth"), "20");
        typeAndLeave(box("txtCommentLabel"), "");
        click("cmdNextTab");
        setDisplayRow(0, "Tag", "1", "1", "6");
        setDisplayRow(1, "Area", "1", "11", "5", true);
        setDisplayRow(2, "LeakRate", "2", "1", "5");
        click("cmdNextTab");
        addItems(0, {"Valve", "Pump"});
        addItems(2, {"A1", "B2"});
    }

    QColor cellColour(int cell)
    {
        auto *square = child<ColorSquare>(QStringLiteral("shpDisplayArray(%1)").arg(cell));
        return square->grab().toImage().pixelColor(square->width() / 2, square->height() / 2);
    }

    QTemporaryDir m_folder;
    ScriptedPrompt m_prompt;
    frmRouteBuild m_wizard;
    QStringList m_shown;
    int m_beeps = 0;
};

} // namespace

TEST_F(RouteWizardTest, OpensOnTheRunIdPageWithOnlyTheTagUnlocked)
{
    EXPECT_EQ(page(), RunIdPage);
    EXPECT_EQ(QApplication::focusWidget(), box("txtRunID"));
    EXPECT_EQ(m_wizard.windowTitle(), LoadText(Text::T1246_BuildRouteFileTemplate));
    QTabWidget *tabs = child<QTabWidget>("SSTab1");
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(tabs->tabText(p), LoadText(1250 + p));
    EXPECT_EQ(child<QPushButton>("cmdNextTab")->text(), LoadText(Text::T1730_Next));
    EXPECT_TRUE(child<QPushButton>("cmdNextTab")->isDefault());
    EXPECT_EQ(child<QCheckBox>("chkComment")->text(), LoadText(Text::T1276_Include));

    EXPECT_EQ(combo("cmbType(0)")->currentText(), "Tag");
    EXPECT_EQ(combo("cmbType(0)")->count(), 1);
    EXPECT_EQ(combo("cmbType(1)")->count(), 8);
    EXPECT_EQ(combo("cmbType(1)")->currentText(), "");
    for (const char *name :
         {"cmbType(0)", "chkEditable(0)", "txtFieldWidth(0)", "txtLabel(0)", "cmbType(1)"})
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;
    for (const char *name : {"chkEditable(1)", "txtFieldWidth(1)", "txtLabel(1)", "cmbType(2)",
                             "txtCommentWidth", "txtCommentLabel"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(child<QCheckBox>("chkEditable(5)")->isChecked());
    EXPECT_EQ(box("txtCommentLabel")->text(), LoadText(Text::T1303_Comment));
    EXPECT_FALSE(child<QListWidget>("lstItems(0)")->isHidden());
    EXPECT_TRUE(child<QListWidget>("lstItems(1)")->isHidden());
    EXPECT_EQ(child<QListWidget>("lstPickLists")->count(), 2);

    // Positions are twips: 1440 to the logical inch.
    const auto px = [dpi = m_wizard.logicalDpiX()](int twips) {
        return qRound(twips * dpi / 1440.0);
    };
    EXPECT_EQ(m_wizard.width(), px(6855));
    EXPECT_EQ(child<QWidget>("cmdSave")->geometry(), QRect(px(6000), px(7200), px(735), px(375)));
}

// Each label carries its own text under its own name, heads and notes alike.
TEST_F(RouteWizardTest, LabelsShowTheirTexts)
{
    const struct
    {
        const char *name;
        int text;
    } labels[] = {
        {"Label1", 1254},        {"Label20", 1288},     {"Label2", 1255},      {"Label3", 1133},
        {"Label6", 1258},        {"Label5", 1256},      {"Label4", 1257},      {"Label13", 1275},
        {"Label14", 1256},       {"Label15", 1257},     {"Label7", 1262},      {"Label12", 1267},
        {"Label8", 1263},        {"lblDispLine", 1264}, {"lblStartCol", 1265}, {"Label9", 1268},
        {"lblDispLength", 1266}, {"Label10", 1269},     {"Label11", 1274},     {"Label16", 1277},
        {"Label17", 1278},       {"Label18", 1279},     {"Label19", 1281},     {"Label21", 1325},
        {"Label22", 1326},
    };
    for (const auto &label : labels)
        EXPECT_EQ(child<QLabel>(label.name)->text(), LoadText(label.text)) << label.name;
}

TEST_F(RouteWizardTest, NavigationStopsAtTheFirstAndLastPage)
{
    click("cmdPrevTab");
    EXPECT_EQ(page(), 0);
    focus(box("txtRunID"));
    QTest::keyClick(box("txtRunID"), Qt::Key_Return); // Enter presses Next
    EXPECT_EQ(page(), 1);
    focus(combo("cmbType(1)"));
    QTest::keyClick(combo("cmbType(1)"), Qt::Key_Return);
    EXPECT_EQ(page(), 2);
    click("cmdPrevTab");
    click("cmdPrevTab");
    for (int p = 1; p <= 3; ++p) {
        click("cmdNextTab");
        EXPECT_EQ(page(), p);
    }
    click("cmdNextTab");
    EXPECT_EQ(page(), 3);
    click("cmdPrevTab");
    EXPECT_EQ(page(), 2);
}

TEST_F(RouteWizardTest, KeyFiltersDropRefusedCharacters)
{
    const struct
    {
        const char *box;
        const char *typed;
        const char *kept;
    } cases[] = {
        {"txtRunID", "A-1 b", "A1b"},    {"txtLabel(0)", "Tag 1_x", "Tag1x"},
        {"txtFieldWidth(0)", "1a", "1"}, {"txtAddListItem", "Ball Valve 2.5-x!", "Ball Valve 2.5x"},
        {"txtDispLine(0)", "x2", "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        QLineEdit *target = box(c.box);
        focus(target);
        target->clear();
        QTest::keyClicks(target, c.typed);
        EXPECT_EQ(target->text(), c.kept);
    }

    QComboBox *tagType = combo("cmbType(0)");
    focus(tagType);
    QTest::keyClicks(tagType, "x ");
    QTest::keyClick(tagType, Qt::Key_Backspace);
    EXPECT_EQ(tagType->currentText(), "Tag");
    QTest::keyClick(tagType, Qt::Key_End);
    QTest::keyClick(tagType, Qt::Key_Delete); // not a character: passes, nothing after the end
    EXPECT_EQ(tagType->currentText(), "Tag");
    tagType->lineEdit()->selectAll();
    QTest::keyClick(tagType, Qt::Key_Delete); // deletes, as it types no character
    EXPECT_EQ(tagType->currentText(), "");
    EXPECT_EQ(m_wizard.routeTemplate().field(0).type, "");
}

TEST_F(RouteWizardTest, ChoosingATypeUnlocksTheSlotAndTheNextType)
{
    click("cmdNextTab");
    choose(combo("cmbType(1)"), "None");
    for (const char *name : {"chkEditable(1)", "txtFieldWidth(1)", "txtLabel(1)", "cmbType(2)"})
        EXPECT_TRUE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(child<QWidget>("cmbType(3)")->isEnabled());

    QTest::mouseClick(child<QCheckBox>("chkComment"), Qt::LeftButton);
    EXPECT_TRUE(box("txtCommentWidth")->isEnabled());
    EXPECT_TRUE(box("txtCommentLabel")->isEnabled());
    QTest::mouseClick(child<QCheckBox>("chkComment"), Qt::LeftButton);
    EXPECT_FALSE(box("txtCommentWidth")->isEnabled());
}

TEST_F(RouteWizardTest, FailedWidthCheckFlashesBeepsAndTakesTheFocusBack)
{
    click("cmdNextTab");
    choose(combo("cmbType(1)"), "String");
    choose(combo("cmbType(2)"), "Number");
    QLineEdit *width = box("txtFieldWidth(2)");
    auto *flash = m_wizard.findChild<FormFlash *>();
    ASSERT_NE(flash, nullptr);
    const int beepsBefore = m_beeps;

    typeAndLeave(width, "0");

    EXPECT_TRUE(showsRed(width));
    EXPECT_EQ(status(), LoadText(Text::T1259_WidthMustBeBetween));
    EXPECT_EQ(m_beeps, beepsBefore + 1);
    EXPECT_TRUE(flash->isRunning());
    EXPECT_EQ(m_wizard.palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(QApplication::focusWidget(), width);

    QSignalSpy steps(flash, &FormFlash::backgroundChanged);
    while (flash->isRunning())
        steps.wait(400);
    EXPECT_EQ(steps.size(), 3);
    EXPECT_EQ(m_wizard.palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Button));

    // Save refuses while the box is red and comes back to it.
    click("cmdNextTab");
    click("cmdSave");
    ASSERT_FALSE(m_prompt.messages.empty());
    EXPECT_EQ(m_prompt.messages.back().text, LoadText(Text::T1324_FixErrorBeforeSaving));
    EXPECT_EQ(m_prompt.messages.back().title, LoadText(Text::T1160_Error));
    EXPECT_TRUE(m_prompt.saves.empty());
    EXPECT_EQ(page(), RouteFieldsPage);
    EXPECT_EQ(QApplication::focusWidget(), width);

    // A passing check turns it black and empties the status bar.
    width->selectAll();
    QTest::keyClicks(width, "7");
    QTest::keyClick(width, Qt::Key_Tab);
    settle();
    EXPECT_EQ(width->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(status(), "");
}

TEST_F(RouteWizardTest, TwoFailingBoxesDoNotPassTheFocusBackAndForth)
{
    click("cmdNextTab");
    choose(combo("cmbType(1)"), "String");
    choose(combo("cmbType(2)"), "String");
    QLineEdit *first = box("txtFieldWidth(1)");
    QLineEdit *second = box("txtFieldWidth(2)");
    focus(first);
    QTest::keyClicks(first, "0");
    second->setFocus(Qt::MouseFocusReason); // the user clicks the other empty width box
    for (int i = 0; i < 5; ++i)
        settle();
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(m_beeps, 1);
}

TEST_F(RouteWizardTest, DisplayPageShowsCellsOverlapsAndLineErrors)
{
    click("cmdNextTab");
    fillSlot(0, "Tag", "9", "Tag");
    fillSlot(1, "String", "9", "Area");
    click("cmdNextTab");
    EXPECT_EQ(combo("cmbDispType(0)")->count(), 3); // Tag, Area, [None]
    setDisplayRow(0, "Tag", "1", "1", "6");         // cells 0 to 9
    setDisplayRow(1, "Area", "1", "9", "2");        // cells 8 to 14
    EXPECT_EQ(cellColour(0), QColor(255, 0, 0));
    EXPECT_EQ(cellColour(7), QColor(255, 0, 0));
    EXPECT_EQ(cellColour(8), QColor(0, 0, 0));
    EXPECT_EQ(cellColour(9), QColor(0, 0, 0));
    EXPECT_EQ(cellColour(14), QColor(0, 255, 0));
    EXPECT_EQ(cellColour(15), QColor(255, 255, 255));
    EXPECT_EQ(child<ColorSquare>("shpColor(2)")->colour(), QColor(255, 255, 0));

    QLineEdit *line = box("txtDispLine(1)");
    focus(line);
    line->selectAll();
    QTest::keyClicks(line, "4");
    EXPECT_TRUE(showsRed(line));
    EXPECT_EQ(status(), LoadText(Text::T1270_DisplayLineMustBe));
    EXPECT_EQ(QApplication::focusWidget(), line);
    EXPECT_EQ(cellColour(8), QColor(0, 0, 0)); // the grid keeps its picture

    auto *spin = child<SpinButton>("updDispLine(1)");
    QTest::mouseClick(spin->downButton(), Qt::LeftButton);
    EXPECT_EQ(line->text(), "3");
    QTest::mouseClick(spin->upButton(), Qt::LeftButton);
    EXPECT_EQ(line->text(), "3");
    EXPECT_EQ(line->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(cellColour(48), QColor(0, 255, 0)); // row 1 now on line 3 from column 9
    EXPECT_EQ(cellColour(8), QColor(255, 0, 0));
}

TEST_F(RouteWizardTest, PickListPageAddsAndMovesItems)
{
    click("cmdNextTab");
    click("cmdNextTab");
    click("cmdNextTab");
    click("cmdMoveItemUp");
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text, LoadText(Text::T1323_SelectAPickList));
    EXPECT_EQ(m_beeps, 1);

    addItems(1, {"Weld", "Tighten"});
    QListWidget *items = child<QListWidget>("lstItems(1)");
    EXPECT_FALSE(items->isHidden());
    EXPECT_TRUE(child<QListWidget>("lstItems(0)")->isHidden());
    EXPECT_EQ(items->count(), 2);
    const auto itemCount = [this] { return child<QLabel>("lblItemCount")->text(); };
    EXPECT_EQ(itemCount(), LoadText(Text::T1801_Of).arg(2).arg(16));
    EXPECT_EQ(box("txtAddListItem")->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), box("txtAddListItem"));

    QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                      items->visualItemRect(items->item(1)).center());
    click("cmdMoveItemUp");
    EXPECT_EQ(items->item(0)->text(), "Tighten");
    EXPECT_EQ(items->currentRow(), 0);
    click("cmdRemoveItem");
    EXPECT_EQ(items->count(), 1);
    EXPECT_EQ(itemCount(), LoadText(Text::T1801_Of).arg(1).arg(16));
    EXPECT_EQ(m_wizard.routeTemplate().items(1), QStringList{"Weld"});
}

// However the name list gets the focus, no list is chosen until the user selects one: Add and
// Move Up then say so, and nothing lands in a list the user never chose.
TEST_F(RouteWizardTest, NoPickListIsChosenUntilTheUserSelectsOne)
{
    typeAndLeave(box("txtRunID"), "42");
    clickTab(RouteFieldsPage);
    fillSlot(0, "Tag", "6", "Tag");
    fillSlot(1, "Pick List", "6", "Unit");
    QListWidget *lists = child<QListWidget>("lstPickLists");
    const struct
    {
        const char *way;
        std::function<void()> reachList;
    } ways[] = {
        {"tab click", [&] { clickTab(PickListsPage); }},
        {"Enter on the Display page",
         [&] {
             clickTab(DisplayPage);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         }},
        {"Save with an empty field list",
         [&] {
             click("cmdSave");
             ASSERT_FALSE(m_prompt.messages.empty());
             EXPECT_EQ(m_prompt.messages.back().text, LoadText(Text::T1297_PickListDefinedButItem));
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        clickTab(RunIdPage);
        way.reachList();
        settle();
        EXPECT_EQ(page(), PickListsPage);
        EXPECT_EQ(QApplication::focusWidget(), lists);
        EXPECT_TRUE(lists->selectedItems().isEmpty());
        EXPECT_EQ(lists->currentRow(), -1); // nothing framed as if chosen

        m_prompt.messages.clear();
        QTest::mouseClick(box("txtAddListItem"), Qt::LeftButton);
        QTest::keyClicks(box("txtAddListItem"), "Valve");
        click("cmdAddItem");
        ASSERT_EQ(m_prompt.messages.size(), 1u);
        EXPECT_EQ(m_prompt.messages[0].text, LoadText(Text::T1285_MustSelectPickList));
        EXPECT_EQ(m_prompt.messages[0].title, LoadText(Text::T1160_Error));
        EXPECT_EQ(box("txtAddListItem")->text(), "Valve");
        click("cmdMoveItemUp");
        ASSERT_EQ(m_prompt.messages.size(), 2u);
        EXPECT_EQ(m_prompt.messages[1].text, LoadText(Text::T1323_SelectAPickList));
        EXPECT_EQ(m_prompt.messages[1].title, LoadText(Text::T1322_Attention));
        for (int list = 0; list < 3; ++list)
            EXPECT_TRUE(m_wizard.routeTemplate().items(list).isEmpty()) << list;
        box("txtAddListItem")->clear();
    }

    // Choosing with the keyboard selects, shows and moves on to the entry box.
    lists->setFocus(Qt::TabFocusReason);
    QTest::keyClick(lists, Qt::Key_Down);
    settle();
    EXPECT_EQ(m_wizard.routeTemplate().selectedPickList(), lists->currentRow());
    EXPECT_TRUE(lists->currentItem()->isSelected());
    EXPECT_EQ(QApplication::focusWidget(), box("txtAddListItem"));
}

TEST_F(RouteWizardTest, WorkedExampleSavedThroughTheWizard)
{
    enterWorkedExample();
    const QString path = m_folder.filePath("route.txt");
    m_prompt.chooseFile(path);
    m_prompt.answer(Answer::No); // keep the wizard open after saving
    QString statusWhileAsked;
    m_prompt.whileAsking = [&] { statusWhileAsked = status(); };
    click("cmdSave");

    EXPECT_EQ(statusWhileAsked, LoadText(Text::T1800_SavedAs).arg(path));
    ASSERT_EQ(m_prompt.saves.size(), 1u);
    EXPECT_EQ(m_prompt.saves[0].startFolder, m_folder.path());
    EXPECT_EQ(contentsOf(path), workedExampleFile());
    EXPECT_EQ(m_shown, QStringList{path});
    ASSERT_FALSE(m_prompt.messages.empty());
    EXPECT_EQ(m_prompt.messages.back().text, LoadText(Text::T1283_CloseWizardUnsavedData));
    EXPECT_EQ(m_prompt.messages.back().title, LoadText(Text::T1284_ConfirmClose));
    EXPECT_EQ(m_prompt.messages.back().icon, platform::MessageIcon::Question);

    // No keeps everything: a second Save writes the same template again.
    EXPECT_TRUE(m_wizard.isVisible());
    EXPECT_EQ(box("txtRunID")->text(), "42");
    const QString again = m_folder.filePath("again.txt");
    m_prompt.chooseFile(again);
    m_prompt.answer(Answer::Yes);
    click("cmdSave");
    EXPECT_EQ(contentsOf(again), workedExampleFile());
    EXPECT_FALSE(m_wizard.isVisible());
}

// A page change may put the focus into a box of the new page; leaving that box untouched is
// not a visit, so it rebuilds nothing.
TEST_F(RouteWizardTest, LookingBackAtEveryPageKeepsTheTemplate)
{
    enterWorkedExample();
    for (const int tab : {RouteFieldsPage, DisplayPage, RunIdPage, RouteFieldsPage, DisplayPage,
                          PickListsPage, RouteFieldsPage})
        clickTab(tab);
    EXPECT_TRUE(
        child<QTabWidget>("SSTab1")->currentWidget()->isAncestorOf(QApplication::focusWidget()));
    // Enter presses Next from whatever box the focus was put in.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(page(), DisplayPage);
    click("cmdPrevTab");
    click("cmdNextTab");
    clickTab(PickListsPage);

    const RouteTemplate &t = m_wizard.routeTemplate();
    EXPECT_EQ(t.items(2), QStringList({"A1", "B2"}));
    EXPECT_EQ(t.displayRow(1).field, "Area");
    EXPECT_EQ(t.selectedPickList(), 2); // the user's choice, shown
    EXPECT_TRUE(child<QListWidget>("lstPickLists")->item(2)->isSelected());
    const QString path = m_folder.filePath("looked.txt");
    m_prompt.chooseFile(path);
    m_prompt.answer(Answer::Yes);
    click("cmdSave");
    EXPECT_EQ(contentsOf(path), workedExampleFile());
}

// Clicking into a route field box, or tabbing into one, is a visit even when nothing is typed.
TEST_F(RouteWizardTest, LeavingAVisitedRouteFieldBoxRebuilds)
{
    click("cmdNextTab");
    fillSlot(0, "Tag", "6", "Tag");
    fillSlot(1, "Pick List", "6", "Unit");
    QLineEdit *label = box("txtLabel(0)");
    const std::function<void()> visits[] = {
        [&] { QTest::mouseClick(label, Qt::LeftButton); },
        [&] {
            box("txtFieldWidth(0)")->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(box("txtFieldWidth(0)"), Qt::Key_Tab);
        },
    };
    for (const auto &visit : visits) {
        clickTab(PickListsPage);
        addItems(2, {"A1"});
        ASSERT_EQ(m_wizard.routeTemplate().items(2), QStringList{"A1"});
        clickTab(RouteFieldsPage);
        visit();
        settle();
        ASSERT_EQ(QApplication::focusWidget(), label);
        QTest::keyClick(label, Qt::Key_Tab);
        settle();
        EXPECT_TRUE(m_wizard.routeTemplate().items(2).isEmpty());
    }
}

TEST_F(RouteWizardTest, CancelAsksBeforeClosing)
{
    focus(box("txtRunID"));
    box("txtRunID")->selectAll();
    QTest::keyClicks(box("txtRunID"), "7");
    m_prompt.answer(Answer::No);
    click("cmdCancel");
    EXPECT_TRUE(m_wizard.isVisible());
    EXPECT_EQ(box("txtRunID")->text(), "7");
    m_prompt.answer(Answer::Yes);
    m_wizard.close();
    EXPECT_FALSE(m_wizard.isVisible());
    EXPECT_EQ(m_prompt.messages.size(), 2u);
}

// Without a help file the help module says so; with one it starts the viewer at topic 4.
TEST_F(RouteWizardTest, HelpOpensTheWizardTopic)
{
    click("cmdHelp");
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text, LoadText(Text::T1206_HelpShowNoHelp));
    EXPECT_TRUE(m_wizard.isVisible());
}

namespace {

// The access key of a control's text ("&Next": 'n'), or none.
QChar accessKey(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1).toLower();
        ++i;
    }
    return {};
}

// The controls shown with the page, and their access keys: buttons, labels, frames and tabs.
QMultiHash<QChar, QString> accessKeysShown(const QWidget &wizard)
{
    QMultiHash<QChar, QString> keys;
    const auto add = [&keys](const QString &text, const QString &name) {
        if (const QChar key = accessKey(text); !key.isNull())
            keys.insert(key, name);
    };
    for (const QWidget *widget : wizard.findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            add(button->text(), widget->objectName());
        else if (const auto *label = qobject_cast<const QLabel *>(widget))
            add(label->text(), widget->objectName());
        else if (const auto *frame = qobject_cast<const QGroupBox *>(widget))
            add(frame->title(), widget->objectName());
    }
    const QTabBar *tabs = wizard.findChild<QTabWidget *>(QStringLiteral("SSTab1"))->tabBar();
    for (int tab = 0; tab < tabs->count(); ++tab)
        add(tabs->tabText(tab), QStringLiteral("tab %1").arg(tab));
    return keys;
}

} // namespace

TEST_F(RouteWizardTest, HelpHasAnAccessKeyNoOtherControlOfAPageUses)
{
    const QChar help = accessKey(child<QPushButton>("cmdHelp")->text());
    ASSERT_FALSE(help.isNull());
    auto *tabs = child<QTabWidget>("SSTab1");
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setCurrentIndex(index);
        settle();
        EXPECT_EQ(accessKeysShown(m_wizard).values(help), QStringList({"cmdHelp"}))
            << tabs->tabText(index).toStdString();
    }
}

namespace {

// The wizard with a saved file opened in it.
class RouteWizardOpenTest : public RouteWizardTest
{
protected:
    QString write(const QByteArray &text, const QString &name = QStringLiteral("saved route.txt"))
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    void openWorkedExample()
    {
        m_path = write(workedExampleFile());
        ASSERT_TRUE(m_wizard.openTemplateFile(m_path));
        settle();
    }
    QColor textColour(QWidget *widget) { return widget->palette().color(QPalette::Text); }

    QString m_path;
};

} // namespace

TEST_F(RouteWizardOpenTest, WorkedExampleShowsItsRunIdAndRouteFields)
{
    openWorkedExample();
    EXPECT_EQ(page(), RunIdPage);
    EXPECT_EQ(box("txtRunID")->text(), "0042");
    const struct
    {
        const char *type, *width, *label;
        bool editable;
    } fields[] = {{"Tag", "6", "Tag", true},
                  {"String", "8", "Area", false},
                  {"Pick List", "6", "Unit", true},
                  {"Leak Rate", "5", "LeakRate", true}};
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(combo(QStringLiteral("cmbType(%1)").arg(slot))->currentText(), fields[slot].type);
        EXPECT_EQ(box(QStringLiteral("txtFieldWidth(%1)").arg(slot))->text(), fields[slot].width);
        EXPECT_EQ(box(QStringLiteral("txtLabel(%1)").arg(slot))->text(), fields[slot].label);
        auto *editable = child<QCheckBox>(QStringLiteral("chkEditable(%1)").arg(slot));
        EXPECT_EQ(editable->isChecked(), fields[slot].editable);
        EXPECT_TRUE(editable->isEnabled());
    }
    EXPECT_TRUE(combo("cmbType(4)")->isEnabled());
    EXPECT_EQ(combo("cmbType(4)")->currentText(), "");
    EXPECT_FALSE(combo("cmbType(5)")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>("chkComment")->isChecked());
    EXPECT_TRUE(box("txtCommentWidth")->isEnabled());
    EXPECT_EQ(box("txtCommentWidth")->text(), "20");
    EXPECT_EQ(box("txtCommentLabel")->text(), "Comment");
    EXPECT_EQ(status(), "");
}

TEST_F(RouteWizardOpenTest, WorkedExampleShowsItsDisplay)
{
    openWorkedExample();
    clickTab(DisplayPage);
    const struct
    {
        const char *field, *line, *start, *length;
        bool right;
    } rows[] = {{"Tag", "1", "1", "6", false},
                {"Area", "1", "11", "5", true},
                {"LeakRate", "2", "1", "5", false},
                {"", "1", "1", "1", false}};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(combo(QStringLiteral("cmbDispType(%1)").arg(row))->currentText(),
                  rows[row].field);
        EXPECT_EQ(box(QStringLiteral("txtDispLine(%1)").arg(row))->text(), rows[row].line);
        EXPECT_EQ(box(QStringLiteral("txtStartCol(%1)").arg(row))->text(), rows[row].start);
        EXPECT_EQ(box(QStringLiteral("txtDispLength(%1)").arg(row))->text(), rows[row].length);
        EXPECT_EQ(child<QCheckBox>(QStringLiteral("chkDispAlign(%1)").arg(row))->isChecked(),
                  rows[row].right);
    }
    EXPECT_EQ(combo("cmbDispType(0)")->count(), 5); // Tag, Area, Unit, LeakRate, [None]
    EXPECT_EQ(cellColour(0), QColor(255, 0, 0));
    EXPECT_EQ(cellColour(9), QColor(255, 0, 0));
    EXPECT_EQ(cellColour(10), QColor(0, 255, 0));
    EXPECT_EQ(cellColour(33), QColor(255, 255, 0));
    EXPECT_EQ(cellColour(34), QColor(255, 255, 255));
    // The length's spin arrows stop at the field's width, as after a choice of the field.
    auto *spin = child<SpinButton>("updDispLength(0)");
    QTest::mouseClick(spin->upButton(), Qt::LeftButton);
    EXPECT_EQ(box("txtDispLength(0)")->text(), "6");
}

TEST_F(RouteWizardOpenTest, WorkedExampleShowsItsPickLists)
{
    openWorkedExample();
    clickTab(PickListsPage);
    QListWidget *lists = child<QListWidget>("lstPickLists");
    QStringList names;
    for (int i = 0; i < lists->count(); ++i)
        names << lists->item(i)->text();
    EXPECT_EQ(names, (QStringList{"LeakSource", "RepairMethod", "Unit"}));
    const auto itemsOf = [this](int store) {
        QListWidget *list = child<QListWidget>(QStringLiteral("lstItems(%1)").arg(store));
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    };
    EXPECT_EQ(itemsOf(0), (QStringList{"Valve", "Pump"}));
    EXPECT_EQ(itemsOf(1), QStringList{});
    EXPECT_EQ(itemsOf(2), (QStringList{"A1", "B2"}));
    addItems(2, {"C3"});
    EXPECT_EQ(itemsOf(2), (QStringList{"A1", "B2", "C3"}));
}

// Save proposes the opened file, and the dialog's own overwrite question guards it; saved
// unchanged, the file is byte for byte what it was.
TEST_F(RouteWizardOpenTest, SavedUnchangedOverItselfIsTheSameFile)
{
    openWorkedExample();
    m_prompt.chooseFile(m_path);
    m_prompt.answer(Answer::Yes); // close
    click("cmdSave");
    ASSERT_EQ(m_prompt.saves.size(), 1u);
    EXPECT_EQ(m_prompt.saves[0].startFolder, m_folder.path());
    EXPECT_EQ(m_prompt.saves[0].fileName, "saved route.txt");
    EXPECT_TRUE(m_prompt.saves[0].overwritePrompt);
    EXPECT_EQ(contentsOf(m_path), workedExampleFile());
    EXPECT_EQ(m_shown, QStringList{m_path});
    EXPECT_FALSE(m_wizard.isVisible());
}

TEST_F(RouteWizardOpenTest, FileThatDoesNotReadIsRefusedAndLeftAlone)
{
    QByteArray text = workedExampleFile();
    text.replace("P 6 Unit", "P 6x Unit");
    const QString path = write(text);
    const QDateTime written = QFileInfo(path).lastModified();
    EXPECT_FALSE(m_wizard.openTemplateFile(path));
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    const platform::MessageRequest &box = m_prompt.messages[0];
    EXPECT_EQ(box.icon, platform::MessageIcon::Warning);
    EXPECT_EQ(box.title, LoadText(Text::T1502_OpenRouteFileTemplate));
    EXPECT_TRUE(box.text.contains(LoadText(Text::T1504_Line).arg(9) + " P 6x Unit"));
    EXPECT_TRUE(box.text.endsWith(LoadText(Text::T1516_AWidthOfOr)));
    EXPECT_EQ(this->box("txtRunID")->text(), "");
    EXPECT_EQ(contentsOf(path), text);
    EXPECT_EQ(QFileInfo(path).lastModified(), written);
}

TEST_F(RouteWizardOpenTest, OpenButtonAsksBeforeReplacingChanges)
{
    const QString path = write(workedExampleFile());
    m_prompt.chooseFile(path);
    click("cmdOpen"); // nothing typed yet: no question
    ASSERT_EQ(m_prompt.opens.size(), 1u);
    EXPECT_EQ(m_prompt.opens[0].startFolder, m_folder.path());
    EXPECT_EQ(box("txtRunID")->text(), "0042");
    EXPECT_TRUE(m_prompt.messages.empty());

    focus(box("txtRunID"));
    box("txtRunID")->selectAll();
    QTest::keyClicks(box("txtRunID"), "7");
    m_prompt.answer(Answer::No);
    click("cmdOpen");
    EXPECT_EQ(m_prompt.opens.size(), 1u);
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text, LoadText(Text::T1509_OpenAnotherFileIn));
    EXPECT_EQ(box("txtRunID")->text(), "7");

    m_prompt.answer(Answer::Yes);
    m_prompt.chooseFile(path);
    click("cmdOpen");
    EXPECT_EQ(box("txtRunID")->text(), "0042");
}

// A file that breaks a rule of the wizard's checks opens with the box red, as after typing.
TEST_F(RouteWizardOpenTest, RuleTheFileBreaksShowsRedAndBlocksSaving)
{
    QByteArray text = workedExampleFile();
    text.replace("L 5 LeakRate\r\n", "L 5 LeakRate\r\nL 2 Rate2\r\n");
    ASSERT_TRUE(m_wizard.openTemplateFile(write(text)));
    settle();
    ASSERT_EQ(m_prompt.messages.size(), 1u); // the headings no longer match
    EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::Information);
    EXPECT_TRUE(showsRed(combo("cmbType(4)")));
    EXPECT_EQ(textColour(combo("cmbType(3)")), QColor(0, 0, 0));
    EXPECT_EQ(status(), LoadText(Text::T1261_OnlyOneFieldOf));
    click("cmdSave");
    EXPECT_EQ(m_prompt.messages.back().text, LoadText(Text::T1324_FixErrorBeforeSaving));
    EXPECT_EQ(page(), RouteFieldsPage);
    EXPECT_TRUE(m_prompt.saves.empty());
}

// Under a dark theme every page reads, as its picture shows it: the values of passing checks in
// the palette's text colour, a failed check's red light enough to read on the dark box.
TEST_F(RouteWizardTest, EveryPageReadsUnderADarkPalette)
{
    const QPalette light = QApplication::palette();
    const auto restore = qScopeGuard([&light] { QApplication::setPalette(light); });
    QApplication::setPalette(darkPalette());
    click("cmdNextTab");
    fillSlot(0, "Tag", "9", "Tag");
    fillSlot(1, "String", "9", "Area");
    click("cmdNextTab");
    setDisplayRow(0, "Tag", "1", "1", "6");
    setDisplayRow(1, "Area", "2", "1", "4");
    settle();

    const QByteArray shots = qgetenv("KZ_DESKTOP_SHOTS");
    auto *tabs = child<QTabWidget>("SSTab1");
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setCurrentIndex(index);
        settle();
        EXPECT_EQ(poorlyReadTexts(m_wizard), QStringList()) << tabs->tabText(index).toStdString();
        if (!shots.isEmpty())
            m_wizard.grab().save(QStringLiteral("%1/wizard-dark-%2.png")
                                     .arg(QString::fromLocal8Bit(shots))
                                     .arg(index));
    }

    tabs->setCurrentIndex(DisplayPage);
    QLineEdit *line = box("txtDispLine(1)");
    focus(line);
    line->selectAll();
    QTest::keyClicks(line, "4");
    settle();
    EXPECT_TRUE(showsRed(line));
    EXPECT_EQ(poorlyReadTexts(m_wizard), QStringList());
    if (!shots.isEmpty())
        m_wizard.grab().save(QString::fromLocal8Bit(shots) +
                             QStringLiteral("/wizard-dark-red.png"));
}

// Open Selected with no file selected, or with a file that is no route template: no wizard
// waits for the user, and the user is told why.
TEST(RouteWizardOpening, OpenSelectedWithoutATemplateOpensNoWizard)
{
    ScriptedPrompt prompt;
    int beeps = 0;
    platform::setBeepHandler([&beeps] { ++beeps; });
    QTemporaryDir folder;
    const QString note = folder.filePath(QStringLiteral("note.txt"));
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Just a note\r\n");
    file.close();

    const struct
    {
        QString selected;
        int beeps;
        std::size_t boxes;
    } cases[] = {{QString(), 1, 0}, {note, 1, 1}};
    for (const auto &c : cases) {
        int wizards = 0;
        // A wizard that opened anyway is counted and closed, so that the test goes on.
        QTimer::singleShot(0, [&wizards] {
            if (auto *wizard = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ++wizards;
                wizard->done(QDialog::Rejected);
            }
        });
        frmRouteBuild::openSelected(
            nullptr, c.selected, [] { return QString(); }, [](const QString &) {});
        QCoreApplication::processEvents();
        EXPECT_EQ(wizards, 0) << c.selected.toStdString();
        EXPECT_EQ(beeps, c.beeps) << c.selected.toStdString();
        EXPECT_EQ(prompt.messages.size(), c.boxes) << c.selected.toStdString();
    }
    platform::setBeepHandler({});
}
