#include "SplitterGrip.h"

#include <QMouseEvent>

SplitterGrip::SplitterGrip(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::SizeHorCursor);
    if (parent == nullptr)
        return;
    // A sibling, not a child: a child could not reach past the grip's own narrow width.
    m_reach = new QWidget(parent);
    m_reach->setObjectName(QStringLiteral("imgSplitterReach"));
    m_reach->setCursor(Qt::SizeHorCursor);
    m_reach->installEventFilter(this);
    m_reach->hide();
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

void SplitterGrip::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeReach();
}

void SplitterGrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeReach();
}

void SplitterGrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeReach();
}

void SplitterGrip::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_reach != nullptr)
        m_reach->hide();
}

// The strip's mouse events are the grip's, in the grip's coordinates.
bool SplitterGrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_reach)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF shift = m_reach->pos() - pos();
        QMouseEvent forwarded(mouse->type(), mouse->position() + shift, mouse->scenePosition(),
                              mouse->globalPosition(), mouse->button(), mouse->buttons(),
                              mouse->modifiers());
        if (event->type() == QEvent::MouseButtonPress)
            mousePressEvent(&forwarded);
        else if (event->type() == QEvent::MouseMove)
            mouseMoveEvent(&forwarded);
        else
            mouseReleaseEvent(&forwarded);
        return true;
    }
    default:
        return false;
    }
}

// Above the panes, so the part of it over their edges takes the mouse too.
void SplitterGrip::placeReach()
{
    if (m_reach == nullptr)
        return;
    const int width = std::max(kReachWidth, this->width());
    m_reach->setGeometry(x() + (this->width() - width) / 2, y(), width, height());
    m_reach->setVisible(isVisibleTo(parentWidget()));
    m_reach->raise();
}
