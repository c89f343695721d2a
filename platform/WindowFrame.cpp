#include "WindowFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

bool shownNormal(const QWidget &window)
{
    const QWindow *native = window.windowHandle();
    return native && native->isExposed() &&
           !(window.windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// The available area of the screen that holds most of the frame: its centre's, else the
// window's own.
QRect availableAreaFor(const QWidget &window, const QRect &frame)
{
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

// QWidget::move takes the frame's place, and converts it with the margins known so far.
void putFrame(QWidget &window, const QRect &wanted)
{
    const QRect area = availableAreaFor(window, wanted);
    const QRect frame = area.isEmpty() ? wanted : fittedFrame(wanted, area);
    const QMargins margins = frameMargins(&window);
    const QSize client(frame.width() - margins.left() - margins.right(),
                       frame.height() - margins.top() - margins.bottom());
    window.resize(client.expandedTo(window.minimumSize()));
    window.move(frame.topLeft());
}

// Puts the frame in its place once more when the window is first shown framed and normal:
// on its first exposure, or when it first leaves the minimized or maximized state. Without a
// place of its own, the frame the window has then is kept on its screen, at each showing.
class FramePlacer : public QObject
{
public:
    static constexpr const char *kName = "framePlacer";
    static constexpr const char *kKeeperName = "frameKeeper";

    FramePlacer(QWidget *window, std::optional<QRect> frame)
        : QObject(window), m_window(window), m_frame(frame)
    {
        setObjectName(frame ? kName : kKeeperName);
        window->installEventFilter(this);
        watchNativeWindow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            if (!m_frame)
                m_placed = false;
            watchNativeWindow();
            placeWhenShownNormal();
        } else if (watched == m_native && event->type() == QEvent::Expose) {
            placeWhenShownNormal();
        }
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
        if (m_frame) {
            m_placed = true;
            putFrame(*m_window, *m_frame);
            deleteLater();
            return;
        }
        // The frame is known once the window manager has framed the window: until then it is
        // fitted again at each exposure.
        m_placed = !frameMargins(m_window).isNull();
        const QRect frame = m_window->frameGeometry();
        if (frame != fittedFrame(frame, availableAreaFor(*m_window, frame)))
            putFrame(*m_window, frame);
    }

    QWidget *m_window;
    QPointer<QWindow> m_native;
    std::optional<QRect> m_frame;
    bool m_placed = false;
};

} // namespace

QRect fittedFrame(const QRect &frame, const QRect &area)
{
    const QSize size = frame.size().boundedTo(area.size());
    const int left =
        std::clamp(frame.left(), area.left(), area.left() + area.width() - size.width());
    const int top = std::clamp(frame.top(), area.top(), area.top() + area.height() - size.height());
    return {QPoint(left, top), size};
}

void keepOnScreen(QWidget *window)
{
    if (!window->findChild<QObject *>(QLatin1String(FramePlacer::kKeeperName),
                                      Qt::FindDirectChildrenOnly))
        new FramePlacer(window, std::nullopt);
}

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

bool windowSystemPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace platform
