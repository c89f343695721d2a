#include "SubfolderProbe.h"
#include "FolderReader.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <deque>
#include <thread>

namespace browser {

struct ProbeShared
{
    std::atomic<bool> stopped{false};
    QMutex mutex;
    // Under the mutex:
    std::deque<QString> waiting;
    std::vector<std::pair<QString, bool>> answers;
    bool running = false; // a thread is at work on the queue
};

SubfolderProbe::SubfolderProbe()
    : m_shared(std::make_shared<ProbeShared>()), m_reader(systemSubfolderReader())
{
}

SubfolderProbe::~SubfolderProbe()
{
    m_shared->stopped = true;
}

void SubfolderProbe::probe(const QStringList &folders)
{
    if (folders.isEmpty())
        return;
    QMutexLocker lock(&m_shared->mutex);
    m_shared->waiting.insert(m_shared->waiting.end(), folders.begin(), folders.end());
    if (m_shared->running)
        return;
    m_shared->running = true;
    // Detached, as a folder listing is: a hung mount must not hold up the program's end.
    std::thread([shared = m_shared, reader = m_reader] {
        QMutexLocker queue(&shared->mutex);
        while (!shared->stopped && !shared->waiting.empty()) {
            const QString folder = shared->waiting.front();
            shared->waiting.pop_front();
            queue.unlock();
            const bool has = reader->hasSubfolder(folder, 0).value_or(false);
            queue.relock();
            shared->answers.emplace_back(folder, has);
        }
        shared->running = false;
    }).detach();
}

std::vector<std::pair<QString, bool>> SubfolderProbe::take()
{
    QMutexLocker lock(&m_shared->mutex);
    std::vector<std::pair<QString, bool>> answers;
    answers.swap(m_shared->answers);
    return answers;
}

bool SubfolderProbe::busy() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->running || !m_shared->answers.empty();
}

} // namespace browser
