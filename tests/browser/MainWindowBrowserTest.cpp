#include "platform/NativeName.h"
#include "support/Controls.h"
#include "support/ListingWait.h"
#include "support/ScriptedPrompt.h"

#include "browser/FileBrowser.h"
#include "browser/FileList.h"
#include "browser/FolderTree.h"
#include "core/Catalogue.h"
#include "core/Config.h"
#include "core/Paths.h"
#include "mainwindow/PathLabel.h"
#include "mainwindow/frmMain.h"
#include "platform/Beep.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

const QStringList kViewButtons = {"View Large Icons", "View Small Icons", "View List",
                                  "View Details"};

class MainWindowBrowser : public ::testing::Test
{
protected:
    MainWindowBrowser()
    {
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                      QStringLiteral("/Korvex/ZM.ini"));
        Config::Display = {};
        Config::Files = {};
        QDir().mkpath(m_start.path() + QStringLiteral("/sub"));
        for (const char *name : {"b.txt", "a.txt"}) {
            QFile file(m_start.path() + QLatin1Char('/') + QLatin1String(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Start-up with the stored settings, the start-up folder being the test's folder.
    void startUp(frmMain &window, int viewMode)
    {
        storeFiles(QStringLiteral("StartupDir"), m_start.path());
        storeDisplay(QStringLiteral("ViewMode"), QString::number(viewMode));
        window.startUp();
        EXPECT_TRUE(waitForListing(*window.browser()));
    }
    static void storeFiles(const QString &name, const QString &value)
    {
        Config::SaveRegSetting(Config::Root::CurrentUser, QStringLiteral("Korvex\\ZM"),
                               QStringLiteral("Files"), name, value);
    }
    static void storeDisplay(const QString &name, const QString &value)
    {
        Config::SaveRegSetting(Config::Root::CurrentUser, QStringLiteral("Korvex\\ZM"),
                               QStringLiteral("Display"), name, value);
    }
    static void expectView(frmMain &window, int view)
    {
        EXPECT_EQ(child<FileList>(window, "lvListView")->viewMode(), view);
        EXPECT_EQ(Config::Display.ViewMode, view);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(child<QAction>(window, "mnuListViewMode", i)->isChecked(), i == view) << i;
            EXPECT_EQ(window.toolbarButton(kViewButtons[i])->isChecked(), i == view) << i;
        }
    }

    ScriptedPrompt m_prompt;
    QTemporaryDir m_start;
};

} // namespace

TEST_F(MainWindowBrowser, StartUpRestoresTheViewAndShowsTheStartUpFolder)
{
    frmMain window;
    startUp(window, 1);
    expectView(window, 1);
    EXPECT_EQ(child<FolderTree>(window, "tvTreeView")->topLevelItem(0)->text(0).right(3),
              QStringLiteral("(/)"));
    EXPECT_EQ(window.browser()->SelectedFolder(), PathKey(m_start.path()));
    EXPECT_EQ(Config::Files.Current, m_start.path() + QStringLiteral("/a.txt"));
    EXPECT_EQ(window.currentFileLabel()->path(), Config::Files.Current);
    EXPECT_EQ(child<FileList>(window, "lvListView")->detailView()->model()->columnCount(), 4);
    EXPECT_FALSE(window.FocusInTree);
    // The only box at start-up is the note that the test has no help file beside it.
    for (const platform::MessageRequest &message : m_prompt.messages)
        EXPECT_TRUE(message.text.startsWith(LoadText(Text::T1204_HelpInitHelpFile)))
            << message.text.toStdString();
}

// The program shows the window between the two halves of the start-up: laid out, before any
// drive is read, and in the start-up folder once the second half has run.
TEST_F(MainWindowBrowser, WindowShownBetweenTheHalvesOfTheStartUpEndsInTheStartUpFolder)
{
    storeFiles(QStringLiteral("StartupDir"), m_start.path());
    frmMain window;
    window.startUpToShow();
    window.show();
    const auto *tree = child<FolderTree>(window, "tvTreeView");
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_GT(tree->height(), 0);
    EXPECT_GT(child<FileList>(window, "lvListView")->width(), 0);
    window.finishStartUp();
    EXPECT_TRUE(waitForListing(*window.browser()));
    EXPECT_EQ(window.browser()->SelectedFolder(), PathKey(m_start.path()));
    EXPECT_EQ(Config::Files.Current, m_start.path() + QStringLiteral("/a.txt"));
}

TEST_F(MainWindowBrowser, StartUpInTheLastPlaceWhenAskedTo)
{
    storeFiles(QStringLiteral("UseDir"), QStringLiteral("True"));
    storeFiles(QStringLiteral("Current"), m_start.path() + QStringLiteral("/b.txt"));
    frmMain window;
    startUp(window, 3);
    EXPECT_EQ(Config::Files.Current, m_start.path() + QStringLiteral("/b.txt"));
}

TEST_F(MainWindowBrowser, ViewsFromMenuAndToolbarAreTickedAndRemembered)
{
    {
        frmMain window;
        startUp(window, 3);
        window.toolbarButton(QStringLiteral("View Small Icons"))->trigger();
        expectView(window, 1);
        child<QAction>(window, "mnuListViewMode(2)")->trigger();
        expectView(window, 2);
        window.toolbarButton(QStringLiteral("View Large Icons"))->trigger();
        expectView(window, 0);
        window.close();
    }
    frmMain next;
    next.startUp();
    expectView(next, 0);
}

TEST_F(MainWindowBrowser, AStoredViewModeOutOfRangeShowsDetails)
{
    frmMain window;
    startUp(window, 9);
    expectView(window, 3);
}

TEST_F(MainWindowBrowser, ToolbarMenuItemHidesAndShowsTheToolbar)
{
    frmMain window;
    startUp(window, 3);
    window.show();
    ASSERT_TRUE(child<QAction>(window, "mnuViewToolbar")->isChecked());
    child<QAction>(window, "mnuViewToolbar")->trigger();
    EXPECT_FALSE(child<QAction>(window, "mnuViewToolbar")->isChecked());
    EXPECT_TRUE(child<QToolBar>(window, "tbToolBar")->isHidden());
    EXPECT_EQ(child<FolderTree>(window, "tvTreeView")->y(), 0);
    child<QAction>(window, "mnuViewToolbar")->trigger();
    EXPECT_FALSE(child<QToolBar>(window, "tbToolBar")->isHidden());
    EXPECT_GT(child<FolderTree>(window, "tvTreeView")->y(), 0);
}

TEST_F(MainWindowBrowser, RecentFilesShowTheirNamesOnly)
{
    frmMain window;
    startUp(window, 3);
    Config::Files.RecentFiles = {"/data/one.txt", "/data/R&D notes.txt", "",
                                 NativeName::decode("/x/\xFF\xFE-latin1.txt"), "/y/line\nfeed"};
    window.UpdateFiles();
    const QStringList captions = {"one.txt", "R&&D notes.txt", "",
                                  QString::fromUtf8("\uFFFD\uFFFD-latin1.txt"),
                                  QString::fromUtf8("line\u21B5feed")};
    for (size_t slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(child<QAction>(window, "mnuFileMRU", slot)->isVisible(), slot != 2) << slot;
        EXPECT_EQ(child<QAction>(window, "mnuFileMRU", slot)->text(),
                  captions[static_cast<qsizetype>(slot)]);
    }
    EXPECT_EQ(child<QAction>(window, "mnuFileMRU", 3)->statusTip(),
              QString::fromUtf8("/x/\uFFFD\uFFFD-latin1.txt"));

    // Megabytes in the settings file: the caption shows the name's start and end, the tip its
    // path, and the menu stays within the screen.
    const QString huge = "/data/" + QString(5'000'000, 'a') + "&" + QString::fromUtf8("\U0001F600");
    Config::Files.RecentFiles = {"/data/one.txt", huge, "", "", ""};
    window.UpdateFiles();
    const QString caption = child<QAction>(window, "mnuFileMRU", 1)->text();
    EXPECT_LE(caption.size(), 61);
    EXPECT_TRUE(caption.startsWith("aaaa")) << caption.left(10).toStdString();
    EXPECT_TRUE(caption.endsWith("a&&" + QString::fromUtf8("\U0001F600")))
        << caption.right(10).toStdString();
    EXPECT_TRUE(caption.contains(QChar(0x2026)));
    const QString tip = child<QAction>(window, "mnuFileMRU", 1)->statusTip();
    EXPECT_TRUE(tip.startsWith("/data/aaaa"));
    EXPECT_LE(tip.size(), 4096);
    EXPECT_LE(child<QMenu>(window, "mnuFile")->sizeHint().width(),
              window.screen()->availableGeometry().width());

    Config::Files.RecentFiles = {};
    window.UpdateFiles();
    for (QAction *item : childArray<QAction>(window, "mnuFileMRU"))
        EXPECT_FALSE(item->isVisible());
}

TEST_F(MainWindowBrowser, DoubleClickRunsFileOpenAndRefreshFindsNewFiles)
{
    frmMain window;
    startUp(window, 3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy open(child<QAction>(window, "mnuFileOpen"), &QAction::triggered);
    QTreeView *view = child<FileList>(window, "lvListView")->detailView();
    const QRect first =
        view->visualRect(child<FileList>(window, "lvListView")->model()->index(0, 0));
    // A double-click is a press followed by the double-click event.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(open.count(), 1);

    QFile file(m_start.path() + QStringLiteral("/c.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    child<QAction>(window, "mnuViewRefresh")->trigger();
    ASSERT_TRUE(waitForListing(*window.browser()));
    EXPECT_EQ(child<FileList>(window, "lvListView")->model()->rowCount(), 3);
    EXPECT_EQ(child<QAction>(window, "mnuViewRefresh")->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(MainWindowBrowser, RightButtonOpensThePopupAndFocusIsTracked)
{
    frmMain window;
    startUp(window, 3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTreeView *view = child<FileList>(window, "lvListView")->detailView();
    QTest::mousePress(
        view->viewport(), Qt::RightButton, {},
        view->visualRect(child<FileList>(window, "lvListView")->model()->index(1, 0)).center());
    EXPECT_TRUE(child<QMenu>(window, "mnuPopup")->isVisible());
    child<QMenu>(window, "mnuPopup")->hide();

    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(child<FolderTree>(window, "tvTreeView"), &focusIn);
    EXPECT_TRUE(window.FocusInTree);
    QApplication::sendEvent(view, &focusIn);
    EXPECT_FALSE(window.FocusInTree);
}

TEST_F(MainWindowBrowser, DesktopButtonShowsTheDesktopOrBeeps)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    ASSERT_TRUE(QDir().mkpath(desktop));
    frmMain window;
    startUp(window, 3);
    int beeps = 0;
    platform::setBeepHandler([&beeps] { ++beeps; });
    child<QPushButton>(window, "cmdDesktop")->click();
    ASSERT_TRUE(waitForListing(*window.browser()));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(window.browser()->SelectedFolder(), PathKey(desktop));
    ASSERT_TRUE(QDir(desktop).removeRecursively());
    child<QPushButton>(window, "cmdDesktop")->click();
    platform::setBeepHandler(nullptr);
    EXPECT_EQ(beeps, 1);
}
