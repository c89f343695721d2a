#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>

// The longest the window's thread may go unanswered. The sanitizers make our own code several
// times slower: the bound is for the program as it is shipped.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kWindowGapLimitMs = 150;
#else
inline constexpr double kWindowGapLimitMs = 50;
#endif

// Watches how long the window's thread goes between two ticks of a 1 ms timer. The gap counted
// is the wall time less what the thread spent waiting for a processor (the kernel's run-queue
// time of the thread): what our code made it do or wait for, not what a machine loaded by
// other programs held it back. The plain wall time is kept beside it.
class WindowGaps
{
public:
    WindowGaps()
    {
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(1);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longestMs = m_longestWallMs = 0;
        m_wall.start();
        m_queuedAtTick = queuedMs();
        m_ticks.start();
    }
    void stop()
    {
        tick();
        m_ticks.stop();
    }
    double longestMs() const { return m_longestMs; }
    double longestWallMs() const { return m_longestWallMs; }

private:
    // The time this thread has waited on a run queue, from /proc; 0 where the kernel keeps none.
    static double queuedMs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = stat.readAll().split(' ');
        return fields.size() >= 2 ? fields.at(1).toDouble() / 1e6 : 0;
    }
    void tick()
    {
        const double wall = double(m_wall.nsecsElapsed()) / 1e6;
        const double queued = queuedMs();
        m_longestMs = std::max(m_longestMs, wall - (queued - m_queuedAtTick));
        m_longestWallMs = std::max(m_longestWallMs, wall);
        m_queuedAtTick = queued;
        m_wall.restart();
    }

    QTimer m_ticks;
    QElapsedTimer m_wall;
    double m_queuedAtTick = 0;
    double m_longestMs = 0;
    double m_longestWallMs = 0;
};
