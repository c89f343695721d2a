#pragma once

#include <functional>
#include <optional>

// The main window's layout, worked out in twips without any widget: the folder tree left of the
// splitter, the file list right of it, the toolbar on top, and from the bottom edge upwards the
// status bar, the progress bar and the "Current file:" strip. The window converts the result
// to pixels once and places its controls.

struct TwipsRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const TwipsRect &) const = default;
};

// What the layout needs to know about the window and the controls that size themselves.
struct FrameMetrics
{
    bool minimized = false;
    int windowWidth = 0; // the window's own width
    int innerWidth = 0;  // the area below the menu bar
    int innerHeight = 0;
    bool toolbarVisible = true;
    int toolbarHeight = 0;
    TwipsRect fileLabel; // lblFile(0), "Current file:", sized to its text
    // The height of lblFile(1), the current file's path, when it wraps at the given width.
    std::function<int(int width)> pathLabelHeight;
    int progressHeight = 0;
    int statusBarHeight = 0;
    int splitterWidth = 150;
};

struct FrameGeometry
{
    TwipsRect toolbar;
    TwipsRect tree;
    TwipsRect list;
    TwipsRect splitter;
    TwipsRect picFile;
    TwipsRect pathLabel;
    TwipsRect progress;
    TwipsRect statusBar;
};

class FrameLayout
{
public:
    static constexpr int kSplitMargin = 1500; // the tree and the list keep this much
    static constexpr int kBarMargin = 500;    // the dragged bar stops this far from an edge
    static constexpr int kMinimumWindowWidth = 3000;
    static constexpr int kListGap = 40;             // between the tree and the list
    static constexpr int kListWidthAllowance = 140; // the gap and the window's borders
    static constexpr int kPaneGap = 20;             // between the toolbar and the panes
    static constexpr int kLabelGap = 20;            // between the two labels of the strip
    static constexpr int kStripMargin = 80;         // the strip is this much taller than its label
    static constexpr int kBarShortening = 20;       // the dragged bar is this much shorter
    static constexpr int kMinimumPaneHeight = 900;  // the panes show a few rows at least

    // The splitter position x kept at least kSplitMargin from either edge; the right edge wins
    // when the window is narrower than two margins.
    static float ClampSplit(float x, int windowWidth);

    // Lays out for splitter position x, which is clamped in place. A minimised window is left
    // alone: nothing is returned and x is unchanged. A size that would come out negative on a
    // very low window is 0.
    static std::optional<FrameGeometry> SizeControls(const FrameMetrics &metrics, float &x);

    // The lowest area below the menu bar that still shows the toolbar (when visible), the
    // panes, a one-line strip, the progress bar and the status bar.
    static int MinimumInnerHeight(const FrameMetrics &metrics);

    // Where the bar drawn during a splitter drag goes for a mouse position relative to the
    // splitter: at least kBarMargin from either edge of the window.
    static int SplitterBarLeft(int splitterLeft, int mouseX, int windowWidth);

    // The bar shown while dragging: on the splitter, half its width, a little shorter.
    static TwipsRect SplitterBar(const TwipsRect &splitter);
};
