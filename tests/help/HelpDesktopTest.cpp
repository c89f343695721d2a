// The help window under a real window manager: asked for again it comes back on top, and help
// asked for from a modal window takes the user's clicks while that window is open.
#include "HelpFixture.h"

#include "help/Help.h"
#include "help/HelpWindow.h"
#include "support/Controls.h"
#include "support/DesktopProgram.h"
#include "support/ScriptedPrompt.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The window on top of the window manager's stacking order.
WId topWindow()
{
    const QString stacking =
        outputOf(QStringLiteral("xprop"),
                 {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    const QString last = stacking.section(QLatin1Char(','), -1).section(QLatin1Char(' '), -1);
    return last.trimmed().toULongLong(nullptr, 16);
}

bool comesOnTop(const QWidget &window)
{
    return QTest::qWaitFor([&] { return topWindow() == window.winId(); }, 15000);
}

class HelpDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString help = m_folder.filePath(QStringLiteral("ZM.help"));
        ASSERT_TRUE(QDir().mkpath(help));
        writeSampleHelp(help);
        Help::Init({m_folder.path()});
        ASSERT_EQ(Help::HelpFolder(), help);
    }

    void TearDown() override { delete Help::Window(); }

    QTemporaryDir m_folder;
    ScriptedPrompt m_prompt;
};

TEST_F(HelpDesktop, AskedForAgainTheHelpComesBackOnTop)
{
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, kExposeMs));
    ASSERT_TRUE(Help::Show(0, Help::HH_DISPLAY_TOC));
    HelpWindow *help = Help::Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help, kExposeMs));
    EXPECT_TRUE(comesOnTop(*help));

    // The user goes back to the other window, then asks for help again.
    outputOf(QStringLiteral("xdotool"),
             {QStringLiteral("windowactivate"), QString::number(owner.winId())});
    ASSERT_TRUE(comesOnTop(owner));
    ASSERT_TRUE(Help::Show(Help::kRouteWizardContext, Help::HH_HELP_CONTEXT));
    EXPECT_EQ(Help::Window(), help);
    EXPECT_TRUE(comesOnTop(*help));
    EXPECT_EQ(help->currentPage(), QStringLiteral("send.html"));
}

TEST_F(HelpDesktop, HelpAskedForFromAModalWindowTakesTheUsersClicks)
{
    QDialog modal;
    modal.resize(300, 200);
    bool followed = false;
    QTimer::singleShot(0, &modal, [&] {
        ASSERT_TRUE(Help::Show(Help::kRouteWizardContext, Help::HH_HELP_CONTEXT));
        HelpWindow *help = Help::Window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help, kExposeMs));
        help->showPage(QStringLiteral("ports.html"));
        QTest::mouseClick(child<QPushButton>(help, "cmdBack"), Qt::LeftButton);
        ASSERT_EQ(help->currentPage(), QStringLiteral("send.html"));
        // Forward, clicked through the X server as the user clicks it.
        const QPoint at =
            child<QPushButton>(help, "cmdForward")
                ->mapTo(help, child<QPushButton>(help, "cmdForward")->rect().center());
        outputOf(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QStringLiteral("--window"),
                  QString::number(help->winId()), QString::number(at.x()), QString::number(at.y()),
                  QStringLiteral("click"), QStringLiteral("1")});
        followed = QTest::qWaitFor(
            [&] { return help->currentPage() == QStringLiteral("ports.html"); }, 15000);
        modal.accept();
    });
    modal.exec();
    EXPECT_TRUE(followed);
}

} // namespace
