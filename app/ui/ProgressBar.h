#pragma once

#include <QPixmap>
#include <QProgressBar>
#include <QStyle>

// A progress bar that looks as the style draws it, at a fraction of the cost. A style's own
// painting of a bar as wide as a window can take about a millisecond each time the value moves;
// this bar keeps two pictures the style painted once for its size, empty and full, and copies
// from them. Only the two ends and the few columns where the chunk ends are still painted by the
// style, so they look exactly as it draws them. A bar with its text shown, a busy bar (no range)
// and a vertical or inverted bar are painted by the style as usual.
class ProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the pictures depend on: they are painted again when any of it changes.
    struct PictureKey
    {
        QSize size;
        qreal pixelRatio = 0;
        QStyle::State state;
        qint64 palette = 0;
        const QStyle *style = nullptr;
        bool operator==(const PictureKey &) const = default;
    };

    bool paintsFromPictures() const;
    QPixmap picture(const QStyleOptionProgressBar &option, int value) const;
    void updatePictures(const QStyleOptionProgressBar &option);
    int chunkEnd(const QStyleOptionProgressBar &option) const;

    PictureKey m_key;
    QPixmap m_empty;
    QPixmap m_full;
};
