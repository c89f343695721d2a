#include "mainwindow/FrameLayout.h"
#include "core/Twips.h"

#include <gtest/gtest.h>

namespace {

constexpr int kToolbar = 450;
constexpr int kProgress = 300;
constexpr int kStatus = 345;
constexpr int kCaptionWidth = 1200;
constexpr int kLine = 240;

// A window of the given size; the path label needs two lines below 3000 twips of width.
FrameMetrics window(int width, int height, bool toolbarVisible = true)
{
    FrameMetrics m;
    m.windowWidth = width;
    m.innerWidth = width;
    m.innerHeight = height;
    m.toolbarVisible = toolbarVisible;
    m.toolbarHeight = kToolbar;
    m.fileLabel = {20, 40, kCaptionWidth, kLine};
    m.pathLabelHeight = [](int labelWidth) { return labelWidth >= 3000 ? kLine : 2 * kLine; };
    m.progressHeight = kProgress;
    m.statusBarHeight = kStatus;
    m.splitterWidth = 150;
    return m;
}

struct SplitCase
{
    const char *name;
    int windowWidth;
    float x;
    float clamped;
    int split; // the tree's width and the splitter's left edge
    int listWidth;
};

class SplitClamp : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitClamp, KeepsTreeAndListApartAndFillsTheWidth)
{
    const SplitCase &c = GetParam();
    float x = c.x;
    const auto g = FrameLayout::SizeControls(window(c.windowWidth, 4000), x);
    ASSERT_TRUE(g.has_value());
    EXPECT_FLOAT_EQ(x, c.clamped);
    EXPECT_EQ(g->tree.width, c.split);
    EXPECT_EQ(g->splitter.left, c.split);
    EXPECT_EQ(g->list.left, c.split + 40);
    EXPECT_EQ(g->list.width, c.listWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitClamp,
    ::testing::Values(SplitCase{"StoredDefault", 8000, 2000, 2000, 2000, 5860},
                      SplitCase{"TooFarLeft", 8000, 100, 1500, 1500, 6360},
                      SplitCase{"OnTheLeftLimit", 8000, 1500, 1500, 1500, 6360},
                      SplitCase{"TooFarRight", 8000, 7000, 6500, 6500, 1360},
                      SplitCase{"OnTheRightLimit", 8000, 6500, 6500, 6500, 1360},
                      SplitCase{"NarrowWindowRightEdgeWins", 2000, 100, 500, 500, 1360},
                      SplitCase{"FractionKeptInX", 8000, 2500.5f, 2500.5f, 2501, 5359}),
    [](const ::testing::TestParamInfo<SplitCase> &test) { return std::string(test.param.name); });

TEST(FrameLayout, StacksTheBottomControlsAndFitsThePanesBetween)
{
    float x = 2000;
    const auto g = FrameLayout::SizeControls(window(8000, 4000), x);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->statusBar, (TwipsRect{0, 4000 - kStatus, 8000, kStatus}));
    EXPECT_EQ(g->progress, (TwipsRect{0, 4000 - kStatus - kProgress, 8000, kProgress}));
    EXPECT_EQ(g->picFile,
              (TwipsRect{0, 4000 - kStatus - kProgress - (kLine + 80), 8000, kLine + 80}));
    EXPECT_EQ(g->pathLabel,
              (TwipsRect{20 + kCaptionWidth + 20, 40, 8000 - kCaptionWidth - 40, kLine}));
    EXPECT_EQ(g->toolbar, (TwipsRect{0, 0, 8000, kToolbar}));

    const int treeHeight = 4000 - (kToolbar + kLine + 80 + kProgress + kStatus);
    EXPECT_EQ(g->tree, (TwipsRect{0, kToolbar + 20, 2000, treeHeight}));
    EXPECT_EQ(g->list.top, kToolbar + 20);
    EXPECT_EQ(g->list.height, treeHeight);
    EXPECT_EQ(g->splitter, (TwipsRect{2000, kToolbar + 20, 150, treeHeight}));
}

TEST(FrameLayout, StripSpansTheInsideOfTheWindowNotItsBorders)
{
    float x = 2000;
    FrameMetrics m = window(8000, 4000);
    m.innerWidth = 7940;
    const auto g = FrameLayout::SizeControls(m, x);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->picFile.width, 7940);
    EXPECT_EQ(g->pathLabel.width, 7940 - kCaptionWidth - 40);
}

TEST(FrameLayout, HiddenToolbarGivesItsHeightToThePanes)
{
    float x = 2000;
    const auto shown = FrameLayout::SizeControls(window(8000, 4000, true), x);
    const auto hidden = FrameLayout::SizeControls(window(8000, 4000, false), x);
    ASSERT_TRUE(shown && hidden);
    EXPECT_EQ(hidden->tree.top, 0);
    EXPECT_EQ(hidden->list.top, 0);
    EXPECT_EQ(hidden->splitter.top, 0);
    EXPECT_EQ(hidden->tree.height, shown->tree.height + kToolbar);
    EXPECT_EQ(shown->tree.top, kToolbar + 20);
}

TEST(FrameLayout, StripGrowsWhenTheLongPathWraps)
{
    float x = 2000;
    // 4000 wide: the path label gets 4000 - 1240 = 2760 and needs two lines.
    const auto g = FrameLayout::SizeControls(window(4000, 4000), x);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->pathLabel.width, 4000 - kCaptionWidth - 40);
    EXPECT_EQ(g->pathLabel.height, 2 * kLine);
    EXPECT_EQ(g->picFile.height, 2 * kLine + 80);
    EXPECT_EQ(g->tree.height, 4000 - (kToolbar + 2 * kLine + 80 + kProgress + kStatus));
}

TEST(FrameLayout, MinimisedWindowIsLeftAlone)
{
    FrameMetrics m = window(8000, 4000);
    m.minimized = true;
    float x = 100;
    EXPECT_FALSE(FrameLayout::SizeControls(m, x).has_value());
    EXPECT_FLOAT_EQ(x, 100);
}

TEST(FrameLayout, VeryLowWindowGivesEmptyPanesNotNegativeOnes)
{
    float x = 2000;
    const auto g = FrameLayout::SizeControls(window(8000, 600), x);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->tree.height, 0);
    EXPECT_EQ(g->list.height, 0);
    EXPECT_EQ(g->splitter.height, 0);
}

// At the minimum height the panes keep their minimum, with the toolbar shown or hidden.
TEST(FrameLayout, MinimumHeightLeavesThePanesTheirMinimum)
{
    for (const bool toolbar : {true, false}) {
        const int minimum = FrameLayout::MinimumInnerHeight(window(8000, 0, toolbar));
        float x = 2000;
        const auto g = FrameLayout::SizeControls(window(8000, minimum, toolbar), x);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->tree.height, FrameLayout::kMinimumPaneHeight) << toolbar;
    }
}

TEST(FrameLayout, DraggedBarStopsShortOfTheEdges)
{
    EXPECT_EQ(FrameLayout::SplitterBarLeft(2000, 100, 8000), 2100);
    EXPECT_EQ(FrameLayout::SplitterBarLeft(2000, -1800, 8000), 500);
    EXPECT_EQ(FrameLayout::SplitterBarLeft(2000, -1500, 8000), 500);
    EXPECT_EQ(FrameLayout::SplitterBarLeft(2000, 5800, 8000), 7500);
    EXPECT_EQ(FrameLayout::SplitterBarLeft(2000, 5500, 8000), 7500);

    // Released at the far left, the bar's 500 still leaves the tree 1500 wide.
    float x = static_cast<float>(FrameLayout::SplitterBarLeft(2000, -1990, 8000));
    const auto g = FrameLayout::SizeControls(window(8000, 4000), x);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->tree.width, 1500);
}

TEST(FrameLayout, DraggedBarIsHalfTheGripAndALittleShorter)
{
    EXPECT_EQ(FrameLayout::SplitterBar({2000, 470, 150, 2585}), (TwipsRect{2000, 470, 75, 2565}));
    EXPECT_EQ(FrameLayout::SplitterBar({2000, 470, 151, 2585}).width, 75);
}

TEST(TwipsScale, ConvertsAtTheLogicalDpi)
{
    const TwipsScale standard(96, 96);
    EXPECT_EQ(standard.toPixelsX(1500), 100);
    EXPECT_EQ(standard.toTwipsX(100), 1500);
    EXPECT_EQ(standard.toPixelsY(255), 17);
    const TwipsScale large(144, 120);
    EXPECT_EQ(large.toPixelsX(1500), 150);
    EXPECT_EQ(large.toPixelsY(1500), 125);
    EXPECT_EQ(large.toTwipsY(125), 1500);
}

} // namespace
