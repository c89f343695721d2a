#include "support/Controls.h"
#include "support/ListingWait.h"
#include "support/ScriptedPrompt.h"

#include "app/core/Catalogue.h"
#include "app/core/Config.h"
#include "app/mainwindow/frmMain.h"
#include "route/frmRouteBuild.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using platform::Answer;

// Edit > Build opens a fresh wizard that starts its save dialog in the tree's folder and shows
// the saved file in the browser.
TEST(MainWindowRoute, BuildOpensTheWizardAndTheSavedFileIsShown)
{
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/Korvex/ZM.ini"));
    Config::Display = {};
    Config::Files = {};
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    Config::SaveRegSetting(Config::Root::CurrentUser, QStringLiteral("Korvex\\ZM"),
                           QStringLiteral("Files"), QStringLiteral("StartupDir"), start.path());
    ScriptedPrompt prompt;
    frmMain window;
    window.startUp();
    ASSERT_TRUE(waitForListing(*window.browser()));
    prompt.messages.clear();

    const QString path = start.path() + QStringLiteral("/route.txt");
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto *wizard = qobject_cast<route::frmRouteBuild *>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        opened = true;
        route::RouteTemplate &t = wizard->routeTemplate();
        EXPECT_EQ(t.runId(), "");
        t.setRunId(QStringLiteral("R1"));
        t.setWidthText(0, QStringLiteral("4"));
        t.setLabelText(0, QStringLiteral("Tag"));
        prompt.answer(Answer::Yes); // no display data: go on
        prompt.chooseFile(path);
        prompt.answer(Answer::Yes); // close the wizard
        QTest::mouseClick(child<QPushButton>(wizard, "cmdSave"), Qt::LeftButton);
    });
    child<QAction>(window, "mnuBuild")->trigger();
    ASSERT_TRUE(waitForListing(*window.browser()));

    ASSERT_TRUE(opened);
    ASSERT_EQ(prompt.saves.size(), 1u);
    EXPECT_EQ(QDir(prompt.saves[0].startFolder), QDir(start.path()));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(Config::Files.Current, path);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
