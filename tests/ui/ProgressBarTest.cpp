#include "app/ui/ProgressBar.h"

#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The largest difference of any colour channel between two pictures of the same size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Our bar beside a plain one of the same size, value and palette, painted by the style alone.
struct Bars
{
    explicit Bars(int width)
    {
        for (QProgressBar *bar : {static_cast<QProgressBar *>(&ours), &plain}) {
            bar->setTextVisible(false);
            bar->setRange(0, 100);
            bar->resize(width, bar->sizeHint().height());
        }
    }
    void setValue(int value)
    {
        ours.setValue(value);
        plain.setValue(value);
    }
    // Columns of the middle row that differ: the chunk must end where the style ends it, in
    // the style's colours.
    QList<int> differingColumns()
    {
        const QImage mine = ours.grab().toImage();
        const QImage style = plain.grab().toImage();
        QList<int> columns;
        const int row = mine.height() / 2;
        for (int x = 0; x < mine.width(); ++x) {
            if (mine.pixel(x, row) != style.pixel(x, row))
                columns << x;
        }
        return columns;
    }

    ProgressBar ours;
    QProgressBar plain;
};

TEST(ProgressBar, ShowsEveryValueAsTheStyleDoes)
{
    for (const int width : {20, 300, 1000}) {
        Bars bars(width);
        for (const int value : {0, 1, 2, 37, 50, 98, 99, 100}) {
            bars.setValue(value);
            EXPECT_EQ(bars.differingColumns(), QList<int>())
                << "width " << width << ", value " << value;
        }
    }
}

// Whole, up to the rounding of edges blended onto the picture rather than onto the window.
TEST(ProgressBar, EmptyAndFullAreTheStylesOwnPictures)
{
    Bars bars(600);
    for (const int value : {0, 100}) {
        bars.setValue(value);
        const QImage mine = bars.ours.grab().toImage();
        const QImage style = bars.plain.grab().toImage();
        ASSERT_EQ(mine.size(), style.size());
        EXPECT_LE(largestDifference(mine, style), 1) << value;
    }
}

// The pictures belong to one size and one palette: after a change they are painted again.
TEST(ProgressBar, FollowsResizesAndPaletteChanges)
{
    Bars bars(400);
    bars.setValue(60);
    ASSERT_EQ(bars.differingColumns(), QList<int>());

    bars.ours.resize(700, bars.ours.height());
    bars.plain.resize(700, bars.plain.height());
    EXPECT_EQ(bars.differingColumns(), QList<int>());

    QPalette red = bars.ours.palette();
    red.setColor(QPalette::Highlight, Qt::red);
    bars.ours.setPalette(red);
    bars.plain.setPalette(red);
    EXPECT_EQ(bars.differingColumns(), QList<int>());
    bars.setValue(100);
    EXPECT_EQ(bars.differingColumns(), QList<int>());
}

} // namespace
