#include "WindowFrame.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

bool shownNormal(const QWidget &window)
{
    const QWindow *native = window.windowHandle();
    return native && native->isExposed() &&
           !(window.windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// QWidget::move takes the frame's place, and converts it with the margins known so far.
void putFrame(QWidget &window, const QRect &frame)
{
    const QMargins margins = frameMargins(&window);
    const QSize client(frame.width() - margins.left() - margins.right(),
                       frame.height() - margins.top() - margins.bottom());
    window.resize(client.expandedTo(window.minimumSize()));
    window.move(frame.topLeft());
}

// Puts the frame in its place once more when the window is first shown framed and normal:
// on its first exposure, or when it first leaves the minimized or maximized state.
class FramePlacer : public QObject
{
public:
    static constexpr const char *kName = "framePlacer";

    FramePlacer(QWidget *window, const QRect &frame)
        : QObject(window), m_window(window), m_frame(frame)
    {
        setObjectName(kName);
        window->installEventFilter(this);
        watchNativeWindow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show)
            watchNativeWindow();
        else if (watched == m_native && event->type() == QEvent::Expose)
            placeWhenShownNormal();
        return false;
    }

private:
    void watchNativeWindow()
    {
        QWindow *native = m_window->windowHandle();
        if (!native || native == m_native)
            return;
        m_native = native;
        native->installEventFilter(this);
        // A window leaving the maximized state is not exposed anew; the window manager's own
        // restore comes first.
        connect(native, &QWindow::windowStateChanged, this, &FramePlacer::placeWhenShownNormal,
                Qt::QueuedConnection);
        placeWhenShownNormal();
    }

    void placeWhenShownNormal()
    {
        if (m_placed || !shownNormal(*m_window))
            return;
        m_placed = true;
        putFrame(*m_window, m_frame);
        deleteLater();
    }

    QWidget *m_window;
    QPointer<QWindow> m_native;
    QRect m_frame;
    bool m_placed = false;
};

} // namespace

void placeFrame(QWidget *window, const QRect &frame)
{
    // A newer place replaces one still waiting.
    delete window->findChild<QObject *>(QLatin1String(FramePlacer::kName),
                                        Qt::FindDirectChildrenOnly);
    putFrame(*window, frame);
    new FramePlacer(window, frame);
}

QMargins frameMargins(const QWidget *window)
{
    const QWindow *native = window->windowHandle();
    return native ? native->frameMargins() : QMargins();
}

} // namespace platform
