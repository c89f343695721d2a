// Every window of ours under a window manager, on a large screen and a laptop's: its frame, title
// bar and borders included, lies within the screen's available area, however large the window
// was stored or made.
#include "IdleOptionsHooks.h"
#include "help/HelpFixture.h"
#include "support/Controls.h"
#include "support/DesktopProgram.h"
#include "support/ScriptedPrompt.h"

#include "core/Config.h"
#include "help/Help.h"
#include "help/HelpWindow.h"
#include "mainwindow/frmMain.h"
#include "platform/WindowFrame.h"
#include "route/frmRouteBuild.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kOwnPath = QStringLiteral("Korvex\\ZM");

void storeDisplay(const QRect &pixels)
{
    // 15 twips a pixel at the 96 DPI of the test's screen.
    const std::pair<const char *, int> values[] = {{"Left", pixels.left() * 15},
                                                   {"Top", pixels.top() * 15},
                                                   {"Width", pixels.width() * 15},
                                                   {"Height", pixels.height() * 15},
                                                   {"State", 0}};
    for (const auto &[name, value] : values)
        Config::SaveRegSetting(Config::Root::CurrentUser, kOwnPath, QStringLiteral("Display"),
                               QLatin1String(name), QString::number(value));
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

std::string describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

// Waits until the window manager has framed the window and its frame lies in the available
// area; false, with the frame it has, when it does not.
::testing::AssertionResult framedOnScreen(QWidget *window)
{
    if (!window || !QTest::qWaitForWindowExposed(window, kExposeMs))
        return ::testing::AssertionFailure() << "not shown";
    const bool inside = QTest::qWaitFor(
        [&] {
            return !platform::frameMargins(window).isNull() &&
                   available().contains(window->frameGeometry());
        },
        kExposeMs);
    if (inside)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << window->objectName().toStdString() << " framed at "
           << describe(window->frameGeometry()) << " in " << describe(available());
}

QWidget *topLevel(const char *name)
{
    QWidget *found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == QLatin1String(name) && widget->isVisible())
                    found = widget;
            }
            return found != nullptr;
        },
        kExposeMs);
    return shown ? found : nullptr;
}

class WindowPlacement : public ::testing::Test
{
protected:
    ScriptedPrompt m_prompt;
};

TEST_F(WindowPlacement, AStoredMainWindowLargerThanTheScreenOrOffItsEdgeOpensWithin)
{
    // The settings hold at most 32767 twips, 2184 pixels.
    const QRect area = available();
    const QRect stored[] = {
        {0, 0, 2180, 2180},
        {-1000, -200, 2000, area.height() + 300},
        {area.width() - 300, area.height() - 200, 700, 500},
    };
    for (const QRect &place : stored) {
        SCOPED_TRACE(describe(place));
        storeDisplay(place);
        frmMain window;
        window.startUp();
        window.show();
        EXPECT_TRUE(framedOnScreen(&window));
    }
}

struct OurWindow
{
    const char *name;
    std::function<void(frmMain &)> open;
};

TEST_F(WindowPlacement, EveryWindowOpensWithItsFrameOnTheScreen)
{
    QTemporaryDir folder;
    const QString help = folder.filePath(QString::fromLatin1(Help::kHelpFolderName));
    ASSERT_TRUE(QDir().mkpath(help));
    writeSampleHelp(help);
    // In the screen's bottom right corner: a window centred on it reaches past the screen.
    storeDisplay(QRect(available().bottomRight() - QPoint(700, 500), QSize(700, 500)));
    frmMain window;
    window.startUp();
    window.show();
    ASSERT_TRUE(framedOnScreen(&window));
    Help::Init({folder.path()});

    const auto trigger = [](const char *action) {
        return [action](frmMain &main) { child<QAction>(main, QLatin1String(action))->trigger(); };
    };
    const OurWindow windows[] = {
        {"frmHelp", [](frmMain &) { Help::Show(0, Help::HH_DISPLAY_TOC); }},
        {"frmAbout", trigger("mnuHelpAbout")},
        {"frmOptions", trigger("mnuEditOptions")},
        {"frmTransferHistory", trigger("mnuTransferHistory")},
        {"frmRouteBuild",
         [](frmMain &main) {
             auto *wizard = new route::frmRouteBuild(&main);
             wizard->setAttribute(Qt::WA_DeleteOnClose);
             wizard->show();
         }},
    };
    for (const OurWindow &ours : windows) {
        SCOPED_TRACE(ours.name);
        // Where the user clicked last: the window manager may place a new window there.
        QCursor::setPos(available().bottomRight() - QPoint(5, 5));
        ours.open(window);
        QWidget *shown = topLevel(ours.name);
        EXPECT_TRUE(framedOnScreen(shown));
        // The wizard asks whether to close: yes.
        if (QLatin1String(ours.name) == QLatin1String("frmRouteBuild"))
            m_prompt.answer(platform::Answer::Yes);
        if (shown)
            shown->close();
    }
    delete Help::Window();
}

} // namespace
