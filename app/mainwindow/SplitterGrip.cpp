#include "SplitterGrip.h"

#include <QMouseEvent>

SplitterGrip::SplitterGrip(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::SizeHorCursor);
}

void SplitterGrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit dragStarted();
}

void SplitterGrip::mouseMoveEvent(QMouseEvent *event)
{
    emit dragMoved(qRound(event->position().x()));
}

void SplitterGrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit dragFinished();
}
