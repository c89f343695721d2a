#pragma once

#include <QLabel>

// A one-line label for a text that may be longer than its place, such as a device's path: it
// keeps the whole text (text(), the tooltip and what a screen reader reads) and draws it cut in
// the middle, where a path's least telling part is, to the width it is given. Its size hint asks
// for no width of its own: the controls beside it decide how wide it is.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    // The text as drawn at the label's present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
