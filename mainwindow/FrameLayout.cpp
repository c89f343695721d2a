#include "FrameLayout.h"

#include <algorithm>
#include <cmath>

namespace {

int notNegative(int size)
{
    return std::max(size, 0);
}

} // namespace

float FrameLayout::ClampSplit(float x, int windowWidth)
{
    if (x < kSplitMargin)
        x = kSplitMargin;
    if (x > windowWidth - kSplitMargin)
        x = static_cast<float>(windowWidth - kSplitMargin);
    return x;
}

std::optional<FrameGeometry> FrameLayout::SizeControls(const FrameMetrics &metrics, float &x)
{
    if (metrics.minimized)
        return std::nullopt;

    x = ClampSplit(x, metrics.windowWidth);
    const int split = static_cast<int>(std::lround(x));
    FrameGeometry g;

    g.tree.width = notNegative(split);
    g.splitter.left = split;
    g.splitter.width = metrics.splitterWidth;
    g.list.left = split + kListGap;
    g.list.width = notNegative(metrics.windowWidth - (g.tree.width + kListWidthAllowance));

    // Docked at the bottom like the two bars below it: as wide as the window's inside, so the
    // end of a long path is never under the window's border.
    g.picFile.width = notNegative(metrics.innerWidth);
    g.pathLabel.left = metrics.fileLabel.left + metrics.fileLabel.width + kLabelGap;
    g.pathLabel.top = metrics.fileLabel.top;
    g.pathLabel.width = notNegative(g.picFile.width - metrics.fileLabel.width - 2 * kLabelGap);
    g.pathLabel.height =
        metrics.pathLabelHeight ? notNegative(metrics.pathLabelHeight(g.pathLabel.width)) : 0;
    g.picFile.height = g.pathLabel.height + kStripMargin;

    // The docked controls: the toolbar on top, the others stacked up from the bottom edge.
    const int toolbarHeight = metrics.toolbarVisible ? metrics.toolbarHeight : 0;
    g.toolbar = {0, 0, metrics.innerWidth, metrics.toolbarHeight};
    g.statusBar = {0, metrics.innerHeight - metrics.statusBarHeight, metrics.innerWidth,
                   metrics.statusBarHeight};
    g.progress = {0, g.statusBar.top - metrics.progressHeight, metrics.innerWidth,
                  metrics.progressHeight};
    g.picFile.top = g.progress.top - g.picFile.height;

    g.tree.top = metrics.toolbarVisible ? metrics.toolbarHeight + kPaneGap : 0;
    g.list.top = g.tree.top;
    g.tree.height =
        notNegative(metrics.innerHeight - (g.toolbar.top + toolbarHeight + g.picFile.height +
                                           metrics.progressHeight + metrics.statusBarHeight));
    g.list.height = g.tree.height;
    g.splitter.top = g.tree.top;
    g.splitter.height = g.tree.height;
    return g;
}

int FrameLayout::MinimumInnerHeight(const FrameMetrics &metrics)
{
    // The same sum as the panes' height in SizeControls.
    const int toolbar = metrics.toolbarVisible ? metrics.toolbarHeight : 0;
    const int strip = metrics.fileLabel.height + kStripMargin;
    return toolbar + kMinimumPaneHeight + strip + metrics.progressHeight + metrics.statusBarHeight;
}

int FrameLayout::SplitterBarLeft(int splitterLeft, int mouseX, int windowWidth)
{
    const int position = splitterLeft + mouseX;
    if (position < kBarMargin)
        return kBarMargin;
    if (position > windowWidth - kBarMargin)
        return windowWidth - kBarMargin;
    return position;
}

TwipsRect FrameLayout::SplitterBar(const TwipsRect &splitter)
{
    return {splitter.left, splitter.top, splitter.width / 2, splitter.height - kBarShortening};
}
