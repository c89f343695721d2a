#include "FocusFrame.h"

#include "core/Twips.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kFrameTwips = 30; // two pixels at 96 DPI
constexpr int kThinFrameTwips = 15;

} // namespace

FocusFrame *FocusFrame::install(QWidget *focused, QWidget *framed, bool thin)
{
    return new FocusFrame(focused, framed ? framed : focused, thin ? kThinFrameTwips : kFrameTwips);
}

FocusFrame::FocusFrame(QWidget *focused, QWidget *framed, int twips)
    : QWidget(framed), m_focused(focused), m_twips(twips)
{
    setObjectName(QStringLiteral("FocusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(framed->rect());
    setVisible(focused->hasFocus());
    focused->installEventFilter(this);
    if (framed != focused)
        framed->installEventFilter(this);
}

bool FocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == m_focused) {
            show();
            raise();
        }
        break;
    case QEvent::FocusOut:
        // A context menu of the control keeps the focus where it was.
        if (watched == m_focused &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            hide();
        break;
    case QEvent::Resize:
        if (watched == parentWidget())
            setGeometry(parentWidget()->rect());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent *)
{
    const int thickness = std::max(1, TwipsScale(logicalDpiX(), logicalDpiY()).toPixelsX(m_twips));
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
    const QRect area = rect();
    painter.fillRect(area.x(), area.y(), area.width(), thickness, colour);
    painter.fillRect(area.x(), area.bottom() - thickness + 1, area.width(), thickness, colour);
    painter.fillRect(area.x(), area.y(), thickness, area.height(), colour);
    painter.fillRect(area.right() - thickness + 1, area.y(), thickness, area.height(), colour);
}
