#include "mainwindow/WindowPlace.h"

#include "core/Twips.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Fields = std::array<qint16, 7>;

Fields fieldsOf(const DisplaySettings &d)
{
    return {d.State, d.Left, d.Top, d.Width, d.Height, d.Split, d.ViewMode};
}

TEST(WindowPlace, AClosingWindowKeepsWhatMovedAndOnlyThat)
{
    // At 96 DPI a pixel is 15 twips: the stored place is (82, 100) 533 x 267 pixels.
    const TwipsScale scale(96, 96);
    DisplaySettings before;
    before.Left = 1234;
    before.Top = 1500;
    before.Width = 8000;
    before.Height = 4000;
    before.Split = 2000;
    before.ViewMode = 3;
    const struct
    {
        const char *what;
        qint16 state;
        QRect frame;
        Fields expected;
    } cases[] = {
        {"not moved: no creep", 0, QRect(82, 100, 533, 267), {0, 1234, 1500, 8000, 4000, 2001, 1}},
        {"moved, maximised", 2, QRect(100, 10, 600, 300), {2, 1500, 150, 9000, 4500, 2001, 1}},
        {"beyond 16 bits", 0, QRect(5000, -3000, 533, 267), {0, 1234, 1500, 8000, 4000, 2001, 1}},
        {"minimised", 1, QRect(0, 0, 160, 30), {1, 1234, 1500, 8000, 4000, 2000, 3}},
    };
    for (const auto &c : cases) {
        DisplaySettings display = before;
        WindowPlace::store(display, c.state, c.frame, scale, 2000.6f, 1);
        EXPECT_EQ(fieldsOf(display), c.expected) << c.what;
    }
}

TEST(WindowPlace, StateRoundTrips)
{
    EXPECT_EQ(WindowPlace::stateOf(false, false), 0);
    EXPECT_EQ(WindowPlace::stateOf(true, false), 1);
    EXPECT_EQ(WindowPlace::stateOf(false, true), 2);
    EXPECT_EQ(WindowPlace::stateOf(true, true), 1) << "minimised from maximised";
    EXPECT_EQ(WindowPlace::windowStateOf(1), Qt::WindowMinimized);
    EXPECT_EQ(WindowPlace::windowStateOf(2), Qt::WindowMaximized);
    for (const qint16 other : {0, 3, -1})
        EXPECT_EQ(WindowPlace::windowStateOf(other), Qt::WindowNoState) << other;
}

TEST(WindowPlace, AFrameOnNoScreenIsCentredOnTheHomeScreen)
{
    const QList<QRect> screens{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)};
    const QRect home = screens[0];
    const struct
    {
        QRect frame;
        QRect expected;
    } cases[] = {
        {QRect(1500, 100, 800, 600), QRect(1500, 100, 800, 600)},   // on the second screen
        {QRect(-700, -500, 800, 600), QRect(-700, -500, 800, 600)}, // partly on the first
        {QRect(2400, 900, 800, 600), QRect(240, 212, 800, 600)},    // below the second
        {QRect(-30000, 0, 800, 600), QRect(240, 212, 800, 600)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WindowPlace::onAScreen(c.frame, screens, home), c.expected) << c.frame.x();
    EXPECT_EQ(WindowPlace::onAScreen(QRect(-30000, 0, 800, 600), {}, home),
              QRect(-30000, 0, 800, 600));
}

} // namespace
