#include "core/Catalogue.h"
#include "mainwindow/frmMain.h"
#include "support/Controls.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// One window, started once: its texts come from the catalogue at start-up.
class MainWindowTexts : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The start-up tells that there is no help file; the box needs no answer.
        ScriptedPrompt prompt;
        s_window = std::make_unique<frmMain>();
        s_window->startUp();
    }
    static void TearDownTestSuite() { s_window.reset(); }

    static std::unique_ptr<frmMain> s_window;
};

std::unique_ptr<frmMain> MainWindowTexts::s_window;

struct MenuItem
{
    const char *name;
    int text;
    QKeySequence shortcut;
};

TEST_F(MainWindowTexts, MenuItemsHaveTheirTextsAndShortcuts)
{
    const MenuItem items[] = {
        {"mnuFileOpen", 1001, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mnuFilePrint", 1002, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"mnuFileNew", 1004, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"mnuFileRename", 1006, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"mnuFileDelete", 1005, QKeySequence(Qt::Key_Delete)},
        {"mnuFileOpenMD", 1201, QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"mnuFileClose", 1008, {}},
        {"mnuEditCut", 1011, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"mnuEditCopy", 1012, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"mnuEditPaste", 1013, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"mnuBuild", 1246, {}},
        {"mnuEditOptions", 1026, {}},
        {"mnuViewToolbar", 1018, {}},
        {"mnuListViewMode(0)", 1020, {}},
        {"mnuListViewMode(1)", 1021, {}},
        {"mnuListViewMode(2)", 1022, {}},
        {"mnuListViewMode(3)", 1023, {}},
        {"mnuViewRefresh", 1025, QKeySequence(Qt::Key_F5)},
        {"mnuTransferSend", 1084, QKeySequence(Qt::Key_F6)},
        {"mnuReceive", 1167, {}},
        {"mnuTransferKEL(0)", 1085, {}},
        {"mnuTransferKEL(3)", 1243, {}},
        {"mnuTransferKEL(4)", 1088, {}},
        {"mnuTransferDax(0)", 1089, {}},
        {"mnuTransferDax(7)", 1096, {}},
        {"mnuTransferAbort", 1097, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"mnuTransferErrors", 1150, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"mnuHelpContents", 1037, {}},
        {"mnuHelpSearchForHelpOn", 1038, {}},
        {"mnuHelpWeb", 1153, {}},
        {"mnuHelpAbout", 1039, {}},
        {"mnuPopupSend", 1084, {}},
        {"mnuPopupReceive", 1167, {}},
        {"mnuPopupKEL(2)", 1087, {}},
        {"mnuPopupDax(5)", 1094, {}},
        {"mnuPopupOpenMD", 1201, {}},
        {"mnuPopupCut", 1011, {}},
        {"mnuPopupPaste", 1013, {}},
    };
    for (const MenuItem &expected : items) {
        const QAction *action = child<QAction>(*s_window, QLatin1String(expected.name));
        EXPECT_EQ(action->text(), LoadText(expected.text)) << expected.name;
        EXPECT_EQ(action->shortcut(), expected.shortcut) << expected.name;
    }
}

TEST_F(MainWindowTexts, MenuBarHoldsTheFiveMenusWindowAndStripTheirTexts)
{
    QStringList titles;
    for (QAction *menu : s_window->menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{LoadText(Text::T1000_File), LoadText(Text::T1009_Edit),
                                   LoadText(Text::T1017_View), LoadText(Text::T1028_Transfer),
                                   LoadText(Text::T1036_Help)}));
    // The product name, then the analyzer model the commands are set up for.
    EXPECT_EQ(s_window->windowTitle(), LoadText(Text::T1060_KorvexZelmora) + QStringLiteral(" - ") +
                                           LoadText(Text::T1128_ORVISDaxlume));
    EXPECT_EQ(child<QLabel>(*s_window, "lblFile(0)")->text(), LoadText(Text::T1098_CurrentFile));
}

TEST_F(MainWindowTexts, RecentFilesAndCutStartHidden)
{
    for (QAction *recent : childArray<QAction>(*s_window, "mnuFileMRU")) {
        EXPECT_FALSE(recent->isVisible());
        EXPECT_TRUE(recent->text().isEmpty());
    }
    EXPECT_FALSE(child<QAction>(*s_window, "mnuEditCut")->isVisible());
    EXPECT_FALSE(child<QAction>(*s_window, "mnuEditCut")->isEnabled());
    EXPECT_TRUE(child<QAction>(*s_window, "mnuViewToolbar")->isChecked());
    // The recent files sit between two separators.
    const QList<QAction *> file = child<QMenu>(*s_window, "mnuFile")->actions();
    const qsizetype first = file.indexOf(child<QAction>(*s_window, "mnuFileMRU(0)"));
    ASSERT_GT(first, 0);
    EXPECT_TRUE(file.at(first - 1)->isSeparator());
    EXPECT_TRUE(file.at(first + 5)->isSeparator());
}

TEST_F(MainWindowTexts, ToolbarButtonsInOrderWithTheirToolTips)
{
    const std::pair<const char *, int> buttons[] = {
        {"Send", 1040},
        {"Get", 1177},
        {"Abort", 1149},
        {nullptr, 0},
        {"New", 1041},
        {"Open", 1042},
        {"Print", 1182},
        {"Mendalo", 1201},
        {nullptr, 0},
        {"Copy", 1044},
        {"Paste", 1045},
        {"Delete", 1046},
        {nullptr, 0},
        {"View Large Icons", 1048},
        {"View Small Icons", 1049},
        {"View List", 1050},
        {"View Details", 1051},
        {nullptr, 0},
        {"Help", 1052},
    };
    const QList<QAction *> actions = child<QToolBar>(*s_window, "tbToolBar")->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(buttons)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const auto &[key, tip] = buttons[i];
        if (!key) {
            EXPECT_TRUE(actions[i]->isSeparator()) << i;
            continue;
        }
        EXPECT_EQ(actions[i], s_window->toolbarButton(QLatin1String(key))) << key;
        EXPECT_EQ(actions[i]->toolTip(), LoadText(tip)) << key;
        EXPECT_EQ(actions[i]->isCheckable(), QLatin1String(key).startsWith(QLatin1String("View")))
            << key;
    }
}

TEST_F(MainWindowTexts, GetButtonDropsDownItsThirteenEntries)
{
    const std::pair<const char *, int> entries[] = {
        {"GetKelLog", 1137},       {"GetKelCal", 1138},    {"GetKelRoute_All", 1139},
        {"GetKelRoute_New", 1245}, {"GetKelSetup", 1140},  {"GetDaxLog", 1141},
        {"GetDaxLib", 1142},       {"GetDaxSetup", 1143},  {"GetDaxGen", 1144},
        {"GetDaxUserLib", 1145},   {"GetDaxRptDef", 1146}, {"GetDaxLoc", 1147},
        {"GetDaxSupLoc", 1148},
    };
    const QList<QAction *> &menu = s_window->getButtonMenu();
    ASSERT_EQ(menu.size(), 13);
    for (qsizetype i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i]->objectName(), QLatin1String(entries[i].first));
        EXPECT_EQ(menu[i]->text(), LoadText(entries[i].second)) << entries[i].first;
    }
    QAction *get = s_window->toolbarButton(QStringLiteral("Get"));
    const auto *button =
        qobject_cast<QToolButton *>(child<QToolBar>(*s_window, "tbToolBar")->widgetForAction(get));
    ASSERT_NE(button, nullptr);
    // The button's own menu, not the action's: a screen reader offers only a button's menu.
    ASSERT_NE(button->menu(), nullptr);
    EXPECT_EQ(button->menu()->actions(), menu);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
}

} // namespace
