// Tab and Shift+Tab visit, in the order they stand, only the controls that take a key, and the
// control with the focus shows it.
#include "IdleOptionsHooks.h"
#include "support/Controls.h"
#include "support/ScriptedPrompt.h"

#include "browser/FileList.h"
#include "browser/FolderTree.h"
#include "mainwindow/PathLabel.h"
#include "mainwindow/frmMain.h"
#include "route/RouteTemplate.h"
#include "route/frmRouteBuild.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A stop by the name of the control it belongs to: a view inside the file list is the list,
// the tab bar of the wizard's tab control is that control.
QString stopName(const QWidget *widget)
{
    while (widget && (widget->objectName().isEmpty() ||
                      widget->objectName().startsWith(QLatin1String("qt_"))))
        widget = widget->parentWidget();
    return widget ? widget->objectName() : QStringLiteral("(none)");
}

// The stops after the focused one, one per key press, until the focus is back where it began.
// Each stop that looks the same with the focus as without it goes into unseen.
QStringList tabStops(Qt::Key key = Qt::Key_Tab, QStringList *unseen = nullptr)
{
    QStringList stops;
    QWidget *start = QApplication::focusWidget();
    QWidget *previous = start;
    QImage focused; // the start is not judged: the focus was put there without a key
    for (int i = 0; i < 80; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key,
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents(); // a check may send the focus back
        QWidget *focus = QApplication::focusWidget();
        if (unseen && previous != start && previous->grab().toImage() == focused)
            *unseen << stopName(previous);
        stops << stopName(focus);
        if (focus == start)
            break;
        previous = focus;
        focused = focus->grab().toImage();
    }
    return stops;
}

QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

// Whether the control's left and right edges show the highlight colour of a focus frame.
bool showsFocusFrame(QWidget *control)
{
    const QImage image = control->grab().toImage();
    const QColor highlight = control->palette().color(QPalette::Active, QPalette::Highlight);
    const int middle = image.height() / 2;
    return image.pixelColor(0, middle) == highlight &&
           image.pixelColor(image.width() - 1, middle) == highlight;
}

class TabOrder : public ::testing::Test
{
protected:
    ScriptedPrompt m_prompt;
};

TEST_F(TabOrder, MainWindowVisitsTreeListAndStripInEveryViewMode)
{
    frmMain window;
    window.startUp();
    window.show();
    // The splash takes the focus for its five seconds; a click would close it as well.
    for (QWidget *splash : QApplication::topLevelWidgets()) {
        if (splash->objectName() == QLatin1String("frmSplash"))
            splash->close();
    }
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), child<FileList>(window, "lvListView")->currentView());
    EXPECT_FALSE(window.FocusInTree);
    for (int mode = 0; mode < kViewModeCount; ++mode) {
        SCOPED_TRACE(mode);
        window.SetViewMode(mode);
        child<FolderTree>(window, "tvTreeView")->setFocus(Qt::TabFocusReason);
        const std::pair<QString, QWidget *> stops[] = {
            {"lvListView", child<FileList>(window, "lvListView")->currentView()},
            {"lblFile(1)", child<QFrame>(window, "picFile")},
            {"tvTreeView", child<FolderTree>(window, "tvTreeView")},
        };
        for (const auto &[name, framed] : stops) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(stopName(QApplication::focusWidget()), name);
            for (const auto &[otherName, other] : stops)
                EXPECT_EQ(showsFocusFrame(other), other == framed) << otherName.toStdString();
        }
        EXPECT_EQ(tabStops(Qt::Key_Backtab),
                  QStringList({"lblFile(1)", "lvListView", "tvTreeView"}));
    }
}

// The strip takes a key of its own: Ctrl+C there copies the path's text, not the file.
TEST_F(TabOrder, StripCopiesThePathAsText)
{
    frmMain window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString path = QStringLiteral("/data/a rather long folder name/route 7.txt");
    window.currentFileLabel()->setPath(path);
    QSignalSpy fileCopies(child<QAction>(window, "mnuEditCopy"), &QAction::triggered);
    QApplication::clipboard()->clear();
    window.currentFileLabel()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.currentFileLabel(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), path);
    EXPECT_EQ(fileCopies.size(), 0);
}

TEST_F(TabOrder, OptionsDialogVisitsItsControlsAsTheyStand)
{
    frmOptions dialog(idleOptionsHooks(), nullptr);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    child<QWidget>(dialog, "cmdApply")->setFocus(Qt::TabFocusReason);
    QStringList unseen;
    const QStringList stops = tabStops(Qt::Key_Tab, &unseen);
    EXPECT_EQ(unseen, QStringList());
    EXPECT_EQ(stops, QStringList({"chkUseCurrentDir", "cmdUseCurrent", "txtStartupDir",
                                  "optAnalyzer(0)", "cboPort", "cboDevice", "cmdTest", "cboBaud",
                                  "chkCompat", "cmdOK", "cmdCancel", "cmdApply"}));
    EXPECT_EQ(tabStops(Qt::Key_Backtab), reversed(stops.mid(0, stops.size() - 1)) << "cmdApply");
}

TEST_F(TabOrder, RouteWizardVisitsEachPageAsItStands)
{
    route::frmRouteBuild wizard;
    wizard.show();
    wizard.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    // A tag that passes its checks when the boxes are left on the way.
    route::RouteTemplate &t = wizard.routeTemplate();
    t.setWidthText(0, QStringLiteral("6"));
    t.setLabelText(0, QStringLiteral("Tag"));
    const QStringList frame = {"cmdPrevTab", "cmdNextTab", "cmdOpen", "cmdHelp",
                               "cmdCancel",  "cmdSave",    "SSTab1"};
    QStringList display;
    for (int row = 0; row < route::kDisplayRowCount; ++row) {
        for (const char *box : {"cmbDispType(%1)", "txtDispLine(%1)", "txtStartCol(%1)",
                                "txtDispLength(%1)", "chkDispAlign(%1)"})
            display << QString::fromLatin1(box).arg(row);
    }
    const QStringList pages[] = {
        {"txtRunID"},
        {"cmbType(0)", "chkEditable(0)", "txtFieldWidth(0)", "txtLabel(0)", "cmbType(1)",
         "chkComment"},
        display,
        {"lstPickLists", "txtAddListItem", "cmdAddItem", "cmdRemoveItem", "cmdMoveItemUp",
         "cmdMoveItemDown", "lstItems(0)"},
    };
    auto *tabs = child<QTabWidget>(wizard, "SSTab1");
    for (int page = 0; page < tabs->count(); ++page) {
        SCOPED_TRACE(page);
        tabs->setCurrentIndex(page);
        child<QWidget>(wizard, pages[page].first())->setFocus(Qt::OtherFocusReason);
        const QStringList expected = pages[page].mid(1) + frame + pages[page].mid(0, 1);
        QStringList unseen;
        EXPECT_EQ(tabStops(Qt::Key_Tab, &unseen), expected);
        EXPECT_EQ(unseen, QStringList());
        EXPECT_EQ(tabStops(Qt::Key_Backtab), reversed(expected.mid(0, expected.size() - 1))
                                                 << pages[page].first());
    }
}

// The access key a text gives its control: the letter after a single "&", lower case.
QChar accessKey(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&'))
                return text[i + 1].toLower();
            ++i;
        }
    }
    return {};
}

// Save is a key press away on every page: each button of the wizard has an access key of its
// own, which no control of any page uses, and the key presses the button.
TEST_F(TabOrder, WizardButtonsHaveAccessKeysNoPageControlUses)
{
    route::frmRouteBuild wizard;
    wizard.show();
    wizard.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    const char *buttons[] = {"cmdPrevTab", "cmdNextTab", "cmdOpen",
                             "cmdHelp",    "cmdCancel",  "cmdSave"};
    QMap<QChar, QString> taken;
    for (const char *name : buttons) {
        const QChar key = accessKey(child<QAbstractButton>(wizard, name)->text());
        EXPECT_FALSE(key.isNull()) << name;
        EXPECT_FALSE(taken.contains(key)) << name << " and " << taken.value(key).toStdString();
        taken.insert(key, QLatin1String(name));
    }
    // Every text a page shows: buttons, check boxes, labels, tab titles.
    auto *tabs = child<QTabWidget>(wizard, "SSTab1");
    QStringList texts;
    for (int page = 0; page < tabs->count(); ++page) {
        texts << tabs->tabText(page);
        for (const QAbstractButton *button : tabs->widget(page)->findChildren<QAbstractButton *>())
            texts << button->text();
        for (const QLabel *label : tabs->widget(page)->findChildren<QLabel *>())
            texts << label->text();
    }
    for (const QString &text : texts) {
        const QChar key = accessKey(text);
        EXPECT_TRUE(key.isNull() || !taken.contains(key)) << text.toStdString();
    }

    const std::pair<const char *, Qt::Key> presses[] = {{"cmdNextTab", Qt::Key_N},
                                                        {"cmdPrevTab", Qt::Key_P},
                                                        {"cmdSave", Qt::Key_S},
                                                        {"cmdCancel", Qt::Key_C}};
    for (const auto &[name, key] : presses) {
        if (key == Qt::Key_C)
            m_prompt.answer(platform::Answer::No); // whether to close the wizard: no
        QSignalSpy clicked(child<QAbstractButton>(wizard, name), &QAbstractButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        // The button shows itself pressed for a moment, then clicks.
        EXPECT_TRUE(clicked.wait(2000)) << name;
    }
}

} // namespace
