#include "ProgressBar.h"

#include <QPainter>
#include <QStyleOptionProgressBar>

namespace {

// Columns at each end of the bar and on each side of the chunk's end that the style paints
// itself: wide enough for a rounded corner, a border and the chunk's closing edge.
constexpr int kLiveColumns = 8;

void copyColumns(QPainter &painter, const QPixmap &from, int left, int right, int height)
{
    if (right <= left)
        return;
    const qreal ratio = from.devicePixelRatio();
    painter.drawPixmap(QRectF(left, 0, right - left, height), from,
                       QRectF(left * ratio, 0, (right - left) * ratio, from.height()));
}

} // namespace

ProgressBar::ProgressBar(QWidget *parent) : QProgressBar(parent) {}

bool ProgressBar::paintsFromPictures() const
{
    return !isTextVisible() && minimum() < maximum() && orientation() == Qt::Horizontal &&
           !invertedAppearance() && width() > 4 * kLiveColumns;
}

QPixmap ProgressBar::picture(const QStyleOptionProgressBar &option, int value) const
{
    QStyleOptionProgressBar at = option;
    at.progress = value;
    QPixmap result(size() * devicePixelRatioF());
    result.setDevicePixelRatio(devicePixelRatioF());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    style()->drawControl(QStyle::CE_ProgressBar, &at, &painter, this);
    return result;
}

void ProgressBar::updatePictures(const QStyleOptionProgressBar &option)
{
    const PictureKey key{size(), devicePixelRatioF(), option.state, palette().cacheKey(), style()};
    if (key == m_key)
        return;
    m_key = key;
    m_empty = picture(option, minimum());
    m_full = picture(option, maximum());
}

// The first column past the chunk, as the value divides the bar's contents.
int ProgressBar::chunkEnd(const QStyleOptionProgressBar &option) const
{
    const QRect contents = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
    const qint64 range = qint64(maximum()) - minimum();
    const qint64 done = qint64(value()) - minimum();
    return contents.x() + int(contents.width() * done / range);
}

void ProgressBar::paintEvent(QPaintEvent *event)
{
    if (!paintsFromPictures()) {
        QProgressBar::paintEvent(event);
        return;
    }
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    updatePictures(option);
    QPainter painter(this);
    if (value() <= minimum() || value() >= maximum()) {
        painter.drawPixmap(0, 0, value() >= maximum() ? m_full : m_empty);
        return;
    }
    const int end = chunkEnd(option);
    copyColumns(painter, m_full, kLiveColumns, end - kLiveColumns, height());
    copyColumns(painter, m_empty, end + kLiveColumns, width() - kLiveColumns, height());
    const QRegion live = QRegion(0, 0, kLiveColumns, height()) +
                         QRegion(end - kLiveColumns, 0, 2 * kLiveColumns, height()) +
                         QRegion(width() - kLiveColumns, 0, kLiveColumns, height());
    painter.setClipRegion(live);
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
}
