#pragma once

#include <QColor>
#include <QWidget>

namespace route {

// A filled square with a thin black border: one cell of the display grid, or a row's colour.
class ColorSquare : public QWidget
{
    Q_OBJECT

public:
    explicit ColorSquare(QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour = Qt::white;
};

} // namespace route
