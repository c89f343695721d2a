#include "core/Catalogue.h"
#include "core/Config.h"
#include "help/Help.h"
#include "help/HelpWindow.h"
#include "help/frmAbout.h"
#include "help/frmSplash.h"
#include "mainwindow/frmMain.h"
#include "route/frmRouteBuild.h"
#include "support/Controls.h"
#include "support/ScriptedPrompt.h"
#include "transfer/frmOptions.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using platform::MessageIcon;

// A main window started over an empty settings store, with no help beside the tests.
class MainWindowHelp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                      QStringLiteral("/Korvex/ZM.ini"));
        Config::Display = {};
        Config::Serial = {};
        Config::Files = {};
    }

    // The options dialog opened by the main window, if any.
    frmOptions *options() const { return window.findChild<frmOptions *>(); }

    ScriptedPrompt prompt;
    frmMain window;
};

TEST_F(MainWindowHelp, MissingHelpIsToldAtStartUpAndContentsThenSaysThereIsNoHelp)
{
    window.startUp();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(prompt.messages[0].text.startsWith(LoadText(Text::T1204_HelpInitHelpFile)));
    EXPECT_EQ(prompt.messages[0].icon, MessageIcon::Critical);

    child<QAction>(window, "mnuHelpContents")->trigger();
    child<QAction>(window, "mnuHelpSearchForHelpOn")->trigger();
    ASSERT_EQ(prompt.messages.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(prompt.messages[i].text, LoadText(Text::T1111_UnableToDisplayHelp));
        EXPECT_EQ(prompt.messages[i].icon, MessageIcon::Information);
        EXPECT_EQ(prompt.messages[i].title, window.windowTitle()) << "the main window's caption";
    }
}

// With the help the build made: the Help menu and the wizard's Help button share one window,
// each at its own topic, and the wizard's stays usable while the wizard is open.
TEST_F(MainWindowHelp, MenuAndWizardOpenTheirTopicsInTheOneHelpWindow)
{
    window.startUp();
    Help::Init({QFileInfo(QStringLiteral(KZ_HELP_DIR)).path()});
    ASSERT_FALSE(Help::HelpFolder().isEmpty());
    prompt.messages.clear();

    child<QAction>(window, "mnuHelpContents")->trigger();
    QPointer<HelpWindow> help = Help::Window();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(child<QTabWidget>(help, "tabNavigation")->currentIndex(), HelpWindow::ContentsTab);
    EXPECT_EQ(help->currentPage(), QStringLiteral("main-window.html"));
    ASSERT_NE(child<QTreeWidget>(help, "tvContents")->currentItem(), nullptr);
    EXPECT_EQ(child<QTreeWidget>(help, "tvContents")->currentItem()->text(0),
              QStringLiteral("The main window"));

    help->showPage(QStringLiteral("intro.html"));
    child<QAction>(window, "mnuHelpSearchForHelpOn")->trigger();
    EXPECT_EQ(Help::Window(), help.data());
    EXPECT_EQ(child<QTabWidget>(help, "tabNavigation")->currentIndex(), HelpWindow::IndexTab);
    EXPECT_EQ(help->currentPage(), QStringLiteral("main-window.html"));

    child<QAction>(window, "mnuBuild")->trigger();
    QWidget *wizard = QApplication::activeModalWidget();
    ASSERT_NE(qobject_cast<route::frmRouteBuild *>(wizard), nullptr);
    QTest::mouseClick(child<QPushButton>(wizard, "cmdHelp"), Qt::LeftButton);
    EXPECT_EQ(Help::Window(), help.data());
    EXPECT_EQ(child<QTabWidget>(help, "tabNavigation")->currentIndex(), HelpWindow::ContentsTab);
    EXPECT_EQ(help->currentPage(), QStringLiteral("route-wizard.html"));
    prompt.answer(platform::Answer::Yes); // close the wizard
    wizard->close();
    ASSERT_EQ(prompt.messages.size(), 1u) << "only the wizard's question on closing";

    window.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(help.isNull()) << "closing the main window closes the help";
}

// F1 opens the help at the topic of the window that has the focus, whichever control in it has.
TEST_F(MainWindowHelp, F1OpensTheHelpAtTheTopicOfTheFocusedWindow)
{
    window.startUp();
    Help::Init({QFileInfo(QStringLiteral(KZ_HELP_DIR)).path()});
    ASSERT_FALSE(Help::HelpFolder().isEmpty());
    window.show();
    const auto pressF1 = [](QWidget *shown) {
        shown->raise();
        shown->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([shown] { return QApplication::activeWindow() == shown; }));
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : shown, Qt::Key_F1);
        return Help::Window() ? Help::Window()->currentPage() : QString();
    };
    EXPECT_EQ(pressF1(&window), QStringLiteral("main-window.html"));

    child<QAction>(window, "mnuEditOptions")->trigger();
    ASSERT_NE(options(), nullptr);
    EXPECT_EQ(pressF1(options()), QStringLiteral("options.html"));
    options()->reject();

    child<QAction>(window, "mnuBuild")->trigger();
    QWidget *wizard = QApplication::activeModalWidget();
    ASSERT_NE(qobject_cast<route::frmRouteBuild *>(wizard), nullptr);
    EXPECT_EQ(pressF1(wizard), QStringLiteral("route-wizard.html"));
    prompt.answer(platform::Answer::Yes); // close the wizard
    wizard->close();
    delete Help::Window();
}

TEST_F(MainWindowHelp, AboutOpensModalOwnedByTheMainWindowAndGoesWhenClosed)
{
    window.startUp();
    child<QAction>(window, "mnuHelpAbout")->trigger();
    QPointer<frmAbout> about = window.findChild<frmAbout *>();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isModal() || about->windowModality() != Qt::NonModal);
    EXPECT_EQ(about->parentWidget(), &window);
    QTest::mouseClick(child<QPushButton>(about, "cmdOK"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
}

TEST_F(MainWindowHelp, SplashShowsDuringStartUpAndAFirstStartThenAsksForTheOptions)
{
    window.startUp();
    QPointer<frmSplash> splash = window.splash();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible()) << "it stays for its minimum time";
    EXPECT_EQ(options(), nullptr);
    QTest::keyClick(splash.data(), Qt::Key_Escape);
    ASSERT_NE(options(), nullptr);
    EXPECT_TRUE(options()->isVisible());
    EXPECT_NE(options()->windowModality(), Qt::NonModal);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST_F(MainWindowHelp, LaterStartsOpenNoOptions)
{
    Config::SaveSerialSettings();
    window.startUp();
    QPointer<frmSplash> splash = window.splash();
    ASSERT_TRUE(splash);
    QTest::mouseClick(child<QLabel>(splash, "lblProductName(0)"), Qt::LeftButton);
    EXPECT_EQ(options(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

} // namespace
