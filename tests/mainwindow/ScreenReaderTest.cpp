// What a screen reader says of each window, read through AT-SPI as a reader would: every control
// a user can reach has a name.
#include "support/ScreenReader.h"
#include "../route/RouteFixtures.h"
#include "support/Controls.h"
#include "support/ListingWait.h"
#include "support/ScriptedPrompt.h"

#include "browser/FileList.h"
#include "core/Config.h"
#include "help/Help.h"
#include "help/HelpWindow.h"
#include "mainwindow/frmMain.h"
#include "route/frmRouteBuild.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

class ScreenReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window.startUp();
        m_window.show();
        for (QWidget *splash : QApplication::topLevelWidgets()) {
            if (splash->objectName() == QLatin1String("frmSplash"))
                splash->close();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    ScriptedPrompt m_prompt;
    frmMain m_window;
};

QWidget *topLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

struct WindowCase
{
    const char *what;
    // Shows the window and returns it; it is closed after it has been read.
    std::function<QWidget *(frmMain &)> open;
};

QWidget *mainInViewMode(frmMain &main, int mode)
{
    main.SetViewMode(mode);
    return &main;
}

QWidget *triggered(frmMain &main, const char *action, const char *window)
{
    child<QAction>(main, QLatin1String(action))->trigger();
    return topLevel(window);
}

QWidget *helpAtTab(frmMain &main, HelpWindow::Tab tab)
{
    child<QAction>(main, "mnuHelpContents")->trigger();
    HelpWindow *help = Help::Window();
    if (help)
        help->showTab(tab);
    return help;
}

QWidget *wizardAtPage(frmMain &main, int page)
{
    auto *wizard = new route::frmRouteBuild(&main);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    child<QTabWidget>(wizard, "SSTab1")->setCurrentIndex(page);
    wizard->show();
    return wizard;
}

TEST_F(ScreenReader, EveryReachableControlOfEveryWindowHasAName)
{
    Help::Init({QFileInfo(QStringLiteral(KZ_HELP_DIR)).path()});
    const WindowCase windows[] = {
        {"main window, large icons", [](frmMain &m) { return mainInViewMode(m, 0); }},
        {"main window, small icons", [](frmMain &m) { return mainInViewMode(m, 1); }},
        {"main window, list", [](frmMain &m) { return mainInViewMode(m, 2); }},
        {"main window, details", [](frmMain &m) { return mainInViewMode(m, 3); }},
        {"options", [](frmMain &m) { return triggered(m, "mnuEditOptions", "frmOptions"); }},
        {"transfer history",
         [](frmMain &m) { return triggered(m, "mnuTransferHistory", "frmTransferHistory"); }},
        {"help, contents", [](frmMain &m) { return helpAtTab(m, HelpWindow::ContentsTab); }},
        {"help, index", [](frmMain &m) { return helpAtTab(m, HelpWindow::IndexTab); }},
        {"help, search", [](frmMain &m) { return helpAtTab(m, HelpWindow::SearchTab); }},
        {"wizard, run ID", [](frmMain &m) { return wizardAtPage(m, 0); }},
        {"wizard, route fields", [](frmMain &m) { return wizardAtPage(m, 1); }},
        {"wizard, display", [](frmMain &m) { return wizardAtPage(m, 2); }},
        {"wizard, picklists", [](frmMain &m) { return wizardAtPage(m, 3); }},
    };
    for (const WindowCase &windowCase : windows) {
        SCOPED_TRACE(windowCase.what);
        QWidget *shown = windowCase.open(m_window);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        QString error;
        const AccessibleWindow read = readAccessibleWindow(shown->windowTitle(), &error);
        ASSERT_EQ(error, QString());
        EXPECT_GT(read.objects.size(), 3u);
        EXPECT_EQ(namelessControls(read), QStringList());
        if (shown != &m_window) {
            m_prompt.answer(platform::Answer::Yes); // the wizard asks whether to close
            shown->close();
            // Gone before the next case opens its window anew.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    delete Help::Window();
}

// The first object of the window with that name; a default one when none has it.
AccessibleObject named(const AccessibleWindow &window, const QString &name)
{
    for (const AccessibleObject &object : window.objects) {
        if (object.name == name)
            return object;
    }
    return {};
}

TEST_F(ScreenReader, DetailsTableHasTheShownColumnsAndGetOffersItsMenu)
{
    m_window.SetViewMode(3);
    QString error;
    const AccessibleWindow read = readAccessibleWindow(m_window.windowTitle(), &error);
    ASSERT_EQ(error, QString());
    EXPECT_EQ(named(read, "Files").columns, 4) << "Name, Size, Type, Modified";
    const AccessibleObject get = named(read, "Get");
    EXPECT_TRUE(get.actions.contains(QLatin1String("ShowMenu")))
        << get.actions.join(QLatin1Char(' ')).toStdString();
}

// A reader hears each file once in the icon and list views, and in the details view the four
// shown columns of each file: never the keys the list sorts by.
TEST_F(ScreenReader, EachViewReadsEachFileOnceWithTheShownColumns)
{
    QTemporaryDir folder;
    for (const char *name : {"b b.txt", "a.txt", "c.dat"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1234");
    }
    m_window.SetFilePath(folder.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(waitForListing(*m_window.browser()));
    const QStringList names = {"a.txt", "b b.txt", "c.dat"};
    for (int mode = 0; mode <= 2; ++mode) {
        SCOPED_TRACE(mode);
        m_window.SetViewMode(mode);
        QString error;
        const AccessibleWindow read = readAccessibleWindow(m_window.windowTitle(), &error);
        ASSERT_EQ(error, QString());
        EXPECT_EQ(named(read, "Files").items, names);
    }
    m_window.SetViewMode(3);
    QString error;
    const AccessibleWindow read = readAccessibleWindow(m_window.windowTitle(), &error);
    ASSERT_EQ(error, QString());
    const AccessibleObject table = named(read, "Files");
    EXPECT_EQ(table.columns, 4);
    const FileListModel &model = *child<FileList>(m_window, "lvListView")->model();
    QStringList cells;
    for (int column = 0; column < 4; ++column)
        cells << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < 4; ++column)
            cells << model.index(row, column).data().toString();
    }
    EXPECT_EQ(table.items, cells);
}

// A command chosen through a screen reader returns at once, the window it opens being there:
// a command that waited for its window to close would leave the reader without an answer (a
// nested loop answers nothing until it ends) for as long as the window is open. Chooses the
// menu command as a reader does; should it wait all the same, its windows are hidden in the
// end, so that the test fails instead of waiting for ever.
QString chooseThroughReader(QAction *command)
{
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(window))
                window->hide();
        }
    });
    closer.start(60000);
    return doAccessibleAction("menu item", command->text().remove(QLatin1Char('&')), "Press");
}

// The menus of the model that has the route wizard.
void showWizardMenus(frmMain &window)
{
    Config::Serial.Analyzer = KelAnalyzer;
    window.UpdateMenusButtons();
}

TEST_F(ScreenReader, CommandThatOpensTheWizardReturnsWithTheWizardShown)
{
    showWizardMenus(m_window);
    EXPECT_EQ(chooseThroughReader(child<QAction>(m_window, "mnuBuild")), QString());
    auto *wizard = m_window.findChild<route::frmRouteBuild *>();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->windowModality(), Qt::ApplicationModal);
    QString error;
    EXPECT_FALSE(readAccessibleWindow(wizard->windowTitle(), &error).objects.empty());
    EXPECT_EQ(error, QString());
    m_prompt.answer(platform::Answer::Yes);
    wizard->close();
}

// A box that asks nothing is there, modal, once the command returns; a question still waits
// for its answer, which its command needs.
TEST_F(ScreenReader, CommandWhoseBoxAsksNothingReturnsWithTheBoxShown)
{
    showWizardMenus(m_window);
    QTemporaryDir folder;
    QFile note(folder.filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("Just a note\r\n");
    note.close();
    m_window.SetFilePath(note.fileName());
    ASSERT_TRUE(waitForListing(*m_window.browser()));
    platform::setPrompt(nullptr); // the real boxes
    const QString error = chooseThroughReader(child<QAction>(m_window, "mnuOpenRoute"));
    QMessageBox *box = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QMessageBox *>(window))
            box = qobject_cast<QMessageBox *>(window);
    }
    platform::setPrompt(&m_prompt);
    EXPECT_EQ(error, QString());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral("Just a note"))) << box->text().toStdString();
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), box);
    QString readError;
    EXPECT_FALSE(readAccessibleWindow(box->windowTitle(), &readError).objects.empty());
    EXPECT_EQ(readError, QString());
    const QPointer<QMessageBox> closed(box);
    box->button(QMessageBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull()) << "the box goes once closed";
}

// The Menu key as the X server delivers it, to the file list with the focus.
TEST_F(ScreenReader, MenuKeyOpensTheListsMenu)
{
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    child<FileList>(m_window, "lvListView")->currentView()->setFocus(Qt::OtherFocusReason);
    auto *menu = child<QMenu>(m_window, "mnuPopup");
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "Menu"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    menu->close();
}

TEST_F(ScreenReader, DisplayPictureDescribesTheCellsOfEachRow)
{
    auto *wizard = new route::frmRouteBuild(&m_window);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    buildWorkedExample(wizard->routeTemplate());
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
    child<QTabWidget>(wizard, "SSTab1")->setCurrentIndex(2);
    QString error;
    const AccessibleWindow read = readAccessibleWindow(wizard->windowTitle(), &error);
    ASSERT_EQ(error, QString());
    EXPECT_EQ(named(read, "Display picture").description,
              "Row 1, Tag: line 1, columns 1 to 10. Row 2, Area: line 1, columns 11 to 20. "
              "Row 3, LeakRate: line 2, columns 1 to 14.");
    EXPECT_EQ(named(read, "Display row 2 start column, up").role, "push button");

    // Row 2 moved onto row 1's last cells: the description follows the layout.
    wizard->routeTemplate().setDisplayText(1, route::DisplayValue::Start, QStringLiteral("9"));
    const AccessibleWindow moved = readAccessibleWindow(wizard->windowTitle(), &error);
    EXPECT_EQ(named(moved, "Display picture").description,
              "Row 1, Tag: line 1, columns 1 to 10. Row 2, Area: line 1, columns 9 to 18. "
              "Row 3, LeakRate: line 2, columns 1 to 14. "
              "Rows 1 and 2 overlap at line 1, columns 9 to 10.");
    m_prompt.answer(platform::Answer::Yes);
    wizard->close();
}

} // namespace
