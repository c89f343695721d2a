#include "SubfolderReads.h"
#include "FolderReader.h"
#include "WindowWake.h"

#include "app/core/Paths.h"

#include <QMutex>
#include <QMutexLocker>

#include <thread>

namespace browser {

struct SubfolderReadsShared
{
    QMutex mutex;
    // Under the mutex:
    std::vector<SubfolderAnswer> answers;
    int running = 0;
    WindowWake window; // its context is null once the answers are no longer wanted
};

namespace {

SubfolderAnswer readSubfolders(const SubfolderRequest &request, SubfolderReader &reader,
                               int quickEntries)
{
    SubfolderAnswer answer;
    answer.key = request.key;
    answer.ticket = request.ticket;
    answer.names = request.names ? *request.names : reader.subfolderNames(request.folder);
    for (const QString &name : std::as_const(answer.names)) {
        if (!request.known.contains(name))
            answer.opens.insert(name,
                                reader.hasSubfolder(ChildPath(request.folder, name), quickEntries));
    }
    return answer;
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
                 quickEntries] {
        SubfolderAnswer answer = readSubfolders(request, *reader, quickEntries);
        QMutexLocker lock(&shared->mutex);
        --shared->running;
        shared->answers.push_back(std::move(answer));
        shared->window.wakeUp();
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
