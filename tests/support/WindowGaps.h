#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>

// Watches the window's thread while it lives: a precise 1 ms timer ticks on it, and the longest
// stretch between two ticks is kept. It is counted in the thread's own CPU time, which is what
// our code holds the window up with; wall time would also count the time other programs on a
// loaded machine kept the thread off the processor, which no change of ours could shorten. (A
// window's thread that waits for a folder that never answers is what the tree's and the
// listing's tests with a held reader catch.)
class WindowGaps
{
public:
    WindowGaps()
    {
        m_ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] { tick(); });
        m_since = threadCpuMs();
        m_wall.start();
        m_ticks.start(1);
    }

    // The longest stretch so far, the one still running included, in milliseconds of the
    // thread's CPU time.
    double longestCpuMs() const { return std::max(m_longestCpuMs, threadCpuMs() - m_since); }
    // The longest stretch in wall time, for the failure message.
    qint64 longestWallMs() const { return std::max(m_longestWallMs, m_wall.elapsed()); }

    // A bound for the optimized build: the sanitizers make the same code run about four times
    // slower.
    static constexpr double scaled(double ms)
    {
#if defined(__SANITIZE_ADDRESS__)
        return ms * 4;
#else
        return ms;
#endif
    }

private:
    static double threadCpuMs()
    {
        timespec now = {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    void tick()
    {
        const double now = threadCpuMs();
        m_longestCpuMs = std::max(m_longestCpuMs, now - m_since);
        m_since = now;
        m_longestWallMs = std::max(m_longestWallMs, m_wall.restart());
    }

    QTimer m_ticks;
    QElapsedTimer m_wall;
    double m_since = 0;
    double m_longestCpuMs = 0;
    qint64 m_longestWallMs = 0;
};
