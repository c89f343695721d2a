#include "app/Catalogue.h"
#include "app/Config.h"
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompt.h"
#include "transfer/frmOptions.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::MessageIcon;

// A main window started over an empty settings store, with no help file beside the tests.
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

TEST_F(MainWindowHelp, MissingHelpFileIsToldAtStartUpAndContentsThenSaysThereIsNoHelp)
{
    window.StartUp();
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_TRUE(prompt.messages[0].text.startsWith(LoadText(1204)));
    EXPECT_EQ(prompt.messages[0].icon, MessageIcon::Critical);

    window.mnuHelpContents->trigger();
    window.mnuHelpSearchForHelpOn->trigger();
    ASSERT_EQ(prompt.messages.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(prompt.messages[i].text, LoadText(1111));
        EXPECT_EQ(prompt.messages[i].icon, MessageIcon::Information);
        EXPECT_EQ(prompt.messages[i].title, window.windowTitle()) << "the main window's caption";
    }
}

TEST_F(MainWindowHelp, AboutOpensModalOwnedByTheMainWindowAndGoesWhenClosed)
{
    window.StartUp();
    window.mnuHelpAbout->trigger();
    QPointer<frmAbout> about = window.findChild<frmAbout *>();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isModal() || about->windowModality() != Qt::NonModal);
    EXPECT_EQ(about->parentWidget(), &window);
    QTest::mouseClick(about->cmdOK, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
}

TEST_F(MainWindowHelp, SplashShowsDuringStartUpAndAFirstStartThenAsksForTheOptions)
{
    window.StartUp();
    QPointer<frmSplash> splash = window.Splash();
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
    window.StartUp();
    QPointer<frmSplash> splash = window.Splash();
    ASSERT_TRUE(splash);
    QTest::mouseClick(splash->lblProductName[0], Qt::LeftButton);
    EXPECT_EQ(options(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

} // namespace
