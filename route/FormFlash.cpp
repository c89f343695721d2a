#include "FormFlash.h"

namespace route {

namespace {
constexpr int kFlashStepMs = 250;
constexpr qint16 kFlashSteps = 3;
} // namespace

FormFlash::FormFlash(QObject *parent) : QObject(parent)
{
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(kFlashStepMs);
    connect(&m_timer, &QTimer::timeout, this, &FormFlash::tick);
}

void FormFlash::start()
{
    m_flashCount = kFlashSteps;
    m_timer.start();
    setHighlighted(true);
}

void FormFlash::tick()
{
    if (m_flashCount > 0) {
        --m_flashCount;
        setHighlighted(!m_highlighted);
    } else {
        m_timer.stop();
    }
}

void FormFlash::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    emit backgroundChanged(highlighted);
}

} // namespace route
