#include "ColorSquare.h"

#include <QPainter>

namespace route {

ColorSquare::ColorSquare(QWidget *parent) : QWidget(parent) {}

void ColorSquare::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void ColorSquare::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace route
