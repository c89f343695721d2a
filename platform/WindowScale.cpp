#include "WindowScale.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

constexpr Qt::WindowStates kRefusedStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

class FixedBorder : public QObject
{
public:
    explicit FixedBorder(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowStateChange &&
            (m_window->windowState() & kRefusedStates)) {
            // After the change has been delivered: undoing it from inside would be undone again.
            QTimer::singleShot(0, this, [this] {
                m_window->setWindowState(m_window->windowState() & ~kRefusedStates);
                m_window->show();
                m_window->raise();
                m_window->activateWindow();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
};

} // namespace

void useWholeScaleFactors()
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Floor);
}

void keepFixedBorder(QWidget *window)
{
    window->installEventFilter(new FixedBorder(window));
}

} // namespace platform
