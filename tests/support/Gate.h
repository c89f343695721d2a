#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

// Holds a reading thread until the test lets it go, as a hung network mount would.
class Gate
{
public:
    void pass()
    {
        QMutexLocker lock(&m_mutex);
        ++m_waiting;
        m_changed.wakeAll();
        while (!m_open)
            m_changed.wait(&m_mutex);
        --m_waiting;
    }
    void open()
    {
        QMutexLocker lock(&m_mutex);
        m_open = true;
        m_changed.wakeAll();
    }
    // How many threads wait at the gate now.
    int waiting()
    {
        QMutexLocker lock(&m_mutex);
        return m_waiting;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_open = false;
    int m_waiting = 0;
};
