#pragma once

#include <QObject>
#include <QTimer>

namespace route {

// The attention flash of a failed check: the window's background shows the highlight colour,
// the button face, the highlight and the button face again at 250 ms steps, then the timer
// stops. A new flash during a flash starts the sequence again.
class FormFlash : public QObject
{
    Q_OBJECT

public:
    explicit FormFlash(QObject *parent = nullptr);

    void start();
    bool isHighlighted() const { return m_highlighted; }
    bool isRunning() const { return m_timer.isActive(); }

signals:
    void backgroundChanged(bool highlighted);

private:
    void tick();
    void setHighlighted(bool highlighted);

    QTimer m_timer; // Timer1
    qint16 m_flashCount = 0;
    bool m_highlighted = false;
};

} // namespace route
