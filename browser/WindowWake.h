#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>

namespace browser {

// How a worker thread tells the window's thread, once until it takes what waits, that there is
// something for it. Used under the mutex of what the two threads share.
struct WindowWake
{
    QObject *context = nullptr; // null once nothing more is wanted
    std::function<void()> wake;
    bool pending = false;

    void wakeUp()
    {
        if (!context || pending)
            return;
        pending = true;
        QMetaObject::invokeMethod(context, wake, Qt::QueuedConnection);
    }
};

} // namespace browser
