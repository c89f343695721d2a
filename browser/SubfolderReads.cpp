#include "SubfolderReads.h"
#include "FolderReader.h"
#include "WindowWake.h"

#include "core/Paths.h"

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <thread>

namespace browser {

namespace {

// A subfolder that has not said within this long whether it opens is left to its thread, and
// another thread reads on past it.
constexpr unsigned long kStuckMs = 250;
// A folder of many subfolders on a mount that answers slowly is read by no more threads than this.
constexpr int kMaxMarkThreads = 16;

} // namespace

struct SubfolderReadsShared
{
    QMutex mutex;
    // Under the mutex:
    std::vector<SubfolderAnswer> answers;
    int running = 0;
    WindowWake window; // its context is null once the answers are no longer wanted

    void post(SubfolderAnswer answer)
    {
        // Marks of one read that wait to be taken go into one part.
        if (!answers.empty() && !answer.names) {
            SubfolderAnswer &waiting = answers.back();
            if (waiting.key == answer.key && waiting.ticket == answer.ticket) {
                waiting.opens.insert(answer.opens);
                waiting.last = answer.last;
                window.wakeUp();
                return;
            }
        }
        answers.push_back(std::move(answer));
        window.wakeUp();
    }
};

namespace {

// The subfolders of one read whose marks are still to be read, shared by the threads reading
// them.
struct MarkQueue
{
    SubfolderRequest request;
    std::shared_ptr<SubfolderReader> reader;
    int quickEntries = 0;
    QStringList names;
    // Under the mutex:
    QMutex mutex;
    QWaitCondition answered;
    int next = 0; // the first name no thread has taken
    int done = 0; // names whose mark is read
    int threads = 0;
};

void readMarks(const std::shared_ptr<SubfolderReadsShared> &shared,
               const std::shared_ptr<MarkQueue> &queue)
{
    for (;;) {
        QString name;
        {
            QMutexLocker lock(&queue->mutex);
            if (queue->next == queue->names.size())
                break;
            name = queue->names.at(queue->next++);
        }
        const std::optional<bool> opens = queue->reader->hasSubfolder(
            ChildPath(queue->request.folder, name), queue->quickEntries);
        QMutexLocker lock(&shared->mutex);
        QMutexLocker queueLock(&queue->mutex);
        SubfolderAnswer answer;
        answer.key = queue->request.key;
        answer.ticket = queue->request.ticket;
        answer.opens.insert(name, opens);
        answer.last = ++queue->done == queue->names.size();
        shared->post(std::move(answer));
        queue->answered.wakeAll();
    }
    QMutexLocker lock(&shared->mutex);
    --shared->running;
}

void startMarkThread(const std::shared_ptr<SubfolderReadsShared> &shared,
                     const std::shared_ptr<MarkQueue> &queue)
{
    {
        QMutexLocker lock(&shared->mutex);
        ++shared->running;
    }
    ++queue->threads;
    // Detached, as a folder listing is: a hung mount must not hold up the program's end.
    std::thread([shared, queue] { readMarks(shared, queue); }).detach();
}

// Reads the marks with one thread, and starts another whenever none was read for a moment while
// names are left: one subfolder that never answers holds up only itself.
void watchMarks(const std::shared_ptr<SubfolderReadsShared> &shared,
                const std::shared_ptr<MarkQueue> &queue)
{
    startMarkThread(shared, queue);
    QMutexLocker lock(&queue->mutex);
    while (queue->next < queue->names.size()) {
        const int done = queue->done;
        if (!queue->answered.wait(&queue->mutex, kStuckMs) && queue->done == done &&
            queue->next < queue->names.size() && queue->threads < kMaxMarkThreads) {
            lock.unlock();
            startMarkThread(shared, queue);
            lock.relock();
        }
    }
}

void readFolder(const std::shared_ptr<SubfolderReadsShared> &shared, SubfolderRequest request,
                std::shared_ptr<SubfolderReader> reader, int quickEntries)
{
    const QStringList names =
        request.names ? *request.names : reader->subfolderNames(request.folder);
    auto queue = std::make_shared<MarkQueue>();
    for (const QString &name : names) {
        if (!request.known.contains(name))
            queue->names << name;
    }
    {
        QMutexLocker lock(&shared->mutex);
        SubfolderAnswer answer;
        answer.key = request.key;
        answer.ticket = request.ticket;
        answer.names = names;
        answer.last = queue->names.isEmpty();
        shared->post(std::move(answer));
    }
    if (!queue->names.isEmpty()) {
        queue->request = std::move(request);
        queue->reader = std::move(reader);
        queue->quickEntries = quickEntries;
        watchMarks(shared, queue);
    }
    QMutexLocker lock(&shared->mutex);
    --shared->running;
}

} // namespace

SubfolderReads::SubfolderReads(QObject *context, std::function<void()> wake)
    : m_shared(std::make_shared<SubfolderReadsShared>())
{
    m_shared->window.context = context;
    m_shared->window.wake = std::move(wake);
}

SubfolderReads::~SubfolderReads()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->window.context = nullptr;
}

void SubfolderReads::read(SubfolderRequest request, std::shared_ptr<SubfolderReader> reader,
                          int quickEntries)
{
    {
        QMutexLocker lock(&m_shared->mutex);
        ++m_shared->running;
    }
    // Detached, as a folder listing is: a hung mount must not hold up the program's end.
    std::thread([shared = m_shared, request = std::move(request), reader = std::move(reader),
                 quickEntries]() mutable {
        readFolder(shared, std::move(request), std::move(reader), quickEntries);
    }).detach();
}

std::vector<SubfolderAnswer> SubfolderReads::take()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->window.pending = false;
    std::vector<SubfolderAnswer> answers;
    answers.swap(m_shared->answers);
    return answers;
}

bool SubfolderReads::busy() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->running > 0 || !m_shared->answers.empty();
}

} // namespace browser
