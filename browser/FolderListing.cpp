#include "FolderListing.h"
#include "FileListModel.h"
#include "WindowWake.h"

#include "core/Paths.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <iterator>
#include <optional>
#include <thread>

namespace browser {

namespace {

// A folder read within the first batch's time is handed over whole, in one go; a larger one
// shows its first rows then, and after that comes in larger batches, less often.
constexpr qint64 kFirstBatchMs = 10;
constexpr qint64 kBatchMs = 30;
constexpr size_t kLargestBatch = 4096;
// A folder that has given nothing for this long (a slow or hung mount) hands over what it has
// read unsorted, for the window's thread to sort.
constexpr qint64 kStallMs = 100;

} // namespace

// What the thread and the window's thread share.
struct ListingShared
{
    std::atomic<bool> stopped{false};
    QMutex mutex;
    QWaitCondition ended;
    QElapsedTimer sinceHandedOver;
    // Under the mutex:
    FolderListing::Progress progress;
    std::vector<ListedFile> unsorted; // read since the last hand-over
    bool threadEnded = false;
    WindowWake window; // its context is null once the listing is no longer wanted
};

namespace {

// Types the files whose name says nothing by their content, on a thread of its own beside the
// reading: a folder of many such files is then read and typed in about the time the reading
// takes. While the folder is read, each such file joins the others once it is typed, so the
// window need not look for its row again. Those still untyped when the reading ends are handed
// over as they are, and their types follow on their own once all files have been handed over:
// a type never comes to the window before its file.
class ContentTyper
{
public:
    ContentTyper(FolderReader &reader, platform::FileTypes &types, ListingShared &shared)
        : m_reader(reader), m_types(types), m_shared(shared)
    {
    }
    // Waits for the last types: the reader and the types must outlive the thread.
    ~ContentTyper() { finish(); }
    ContentTyper(const ContentTyper &) = delete;
    ContentTyper &operator=(const ContentTyper &) = delete;

    // A file read from the folder, untyped; the thread starts with the first one.
    void add(const ListedFile &file)
    {
        QMutexLocker lock(&m_mutex);
        m_waiting.push_back(file);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_added.wakeOne();
    }
    // The reading has ended: the files not typed yet join the others untyped.
    void readingEnded()
    {
        QMutexLocker lock(&m_mutex);
        m_readingEnded = true;
        QMutexLocker shared(&m_shared.mutex);
        if (m_typing)
            m_shared.unsorted.push_back(*m_typing);
        m_shared.unsorted.insert(m_shared.unsorted.end(), m_waiting.begin(), m_waiting.end());
    }
    // Every file is handed over: the types found since the reading ended go to the window.
    void allHandedOver()
    {
        QMutexLocker lock(&m_mutex);
        m_allHandedOver = true;
        publish(std::exchange(m_typedLate, {}));
    }
    // No more files come: types those that wait, then ends.
    void finish()
    {
        {
            QMutexLocker lock(&m_mutex);
            m_noMore = true;
            m_added.wakeOne();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        QMutexLocker lock(&m_mutex);
        for (;;) {
            while (m_waiting.empty() && !m_noMore && !m_shared.stopped)
                m_added.wait(&m_mutex);
            if (m_waiting.empty() || m_shared.stopped)
                return;
            m_typing = std::move(m_waiting.front());
            m_waiting.pop_front();
            lock.unlock();
            const QByteArray head =
                m_reader.head(m_typing->entry.name, platform::FileTypes::kContentBytes);
            const platform::FileType type =
                withLauncherIcon(m_types.typeByContent(head, m_typing->executable), head);
            lock.relock();
            ListedFile typed = *std::exchange(m_typing, std::nullopt);
            typed.type = type;
            typed.entry.typeName = type.typeName;
            if (!m_readingEnded) {
                QMutexLocker shared(&m_shared.mutex);
                m_shared.unsorted.push_back(std::move(typed));
            } else if (!m_allHandedOver) {
                m_typedLate.push_back(std::move(typed));
            } else {
                publish({std::move(typed)});
            }
        }
    }

    // Under the mutex.
    void publish(std::vector<ListedFile> typed)
    {
        if (typed.empty())
            return;
        QMutexLocker shared(&m_shared.mutex);
        std::move(typed.begin(), typed.end(), std::back_inserter(m_shared.progress.typed));
        m_shared.window.wakeUp();
    }

    FolderReader &m_reader;
    platform::FileTypes &m_types;
    ListingShared &m_shared;
    // Taken before the shared mutex, never after it.
    QMutex m_mutex;
    QWaitCondition m_added;
    // Under the mutex:
    std::deque<ListedFile> m_waiting;
    std::optional<ListedFile> m_typing;
    std::vector<ListedFile> m_typedLate; // typed after the reading ended, their files not yet
                                         // all handed over
    bool m_readingEnded = false;
    bool m_allHandedOver = false;
    bool m_noMore = false;
    std::thread m_thread;
};

class Worker
{
public:
    Worker(const QString &folder, std::unique_ptr<FolderReader> reader,
           std::shared_ptr<platform::FileTypes> types, const SortState &sort, ListingShared &shared)
        : m_folder(folder), m_reader(std::move(reader)), m_types(std::move(types)), m_sort(sort),
          m_typer(*m_reader, *m_types, shared)
    {
    }

    void run(ListingShared &shared)
    {
        int error = 0;
        if (!m_reader->open(m_folder, error)) {
            QMutexLocker lock(&shared.mutex);
            const bool gone = error == ENOENT || error == ENOTDIR;
            shared.progress.state =
                gone ? FolderListing::State::NotFound : FolderListing::State::Failed;
            shared.progress.error = error;
            shared.window.wakeUp();
            return;
        }
        readFiles(shared);
        if (!shared.stopped) {
            QMutexLocker lock(&shared.mutex);
            // A folder removed while it was read is shown as one that is gone.
            shared.progress.state =
                m_reader->removed() ? FolderListing::State::NotFound : FolderListing::State::Listed;
            shared.progress.subfolders = m_reader->subfolders();
            std::sort(shared.progress.subfolders.begin(), shared.progress.subfolders.end(),
                      nameLess);
            shared.window.wakeUp();
        }
        m_typer.finish();
    }

private:
    // The file as listed; nothing when it waits for its type.
    std::optional<ListedFile> listed(FileFacts facts)
    {
        ListedFile file;
        file.executable = facts.executable;
        file.entry.folder = m_folder;
        file.entry.name = std::move(facts.name);
        file.entry.size = facts.size;
        file.entry.modifiedMsecs = facts.modifiedMsecs;
        if (std::optional<platform::FileType> type =
                m_types->typeByName(file.entry.name, file.executable)) {
            if (type->launcher)
                type = withLauncherIcon(
                    *type, m_reader->head(file.entry.name, platform::FileTypes::kLauncherBytes));
            file.type = *type;
            file.entry.typeName = file.type.typeName;
        } else {
            m_typer.add(file);
            return std::nullopt;
        }
        return file;
    }

    void readFiles(ListingShared &shared)
    {
        qint64 batchMs = kFirstBatchMs;
        while (!shared.stopped) {
            std::optional<FileFacts> facts = m_reader->nextFile();
            if (!facts)
                break;
            std::optional<ListedFile> file = listed(std::move(*facts));
            QMutexLocker lock(&shared.mutex);
            if (file)
                shared.unsorted.push_back(std::move(*file));
            if (shared.unsorted.size() >= kLargestBatch ||
                shared.sinceHandedOver.elapsed() >= batchMs) {
                lock.unlock();
                handOver(shared);
                batchMs = kBatchMs;
            }
        }
        m_typer.readingEnded();
        handOver(shared);
        m_typer.allHandedOver();
    }

    // Sorts what was read since the last hand-over here, off the window's thread, and merges it
    // with what waits to be taken.
    void handOver(ListingShared &shared)
    {
        std::vector<ListedFile> batch;
        {
            QMutexLocker lock(&shared.mutex);
            batch.swap(shared.unsorted);
            shared.sinceHandedOver.restart();
        }
        if (batch.empty())
            return;
        const auto less = [this](const ListedFile &a, const ListedFile &b) {
            return entryLess(m_sort, a.entry, b.entry);
        };
        std::stable_sort(batch.begin(), batch.end(), less);
        // Merged outside the lock: with many files waiting it takes a while, and the window's
        // thread must not wait for it in take(). Only this thread adds to what waits.
        std::vector<ListedFile> waiting;
        {
            QMutexLocker lock(&shared.mutex);
            waiting.swap(shared.progress.files);
        }
        const auto middle = static_cast<std::ptrdiff_t>(waiting.size());
        waiting.insert(waiting.end(), std::make_move_iterator(batch.begin()),
                       std::make_move_iterator(batch.end()));
        std::inplace_merge(waiting.begin(), waiting.begin() + middle, waiting.end(), less);
        QMutexLocker lock(&shared.mutex);
        shared.progress.files.swap(waiting);
        shared.sinceHandedOver.restart();
        shared.window.wakeUp();
    }

    QString m_folder;
    std::unique_ptr<FolderReader> m_reader;
    std::shared_ptr<platform::FileTypes> m_types;
    SortState m_sort;
    ContentTyper m_typer;
};

} // namespace

FolderListing::FolderListing(const QString &folder, std::unique_ptr<FolderReader> reader,
                             std::shared_ptr<platform::FileTypes> types, const SortState &sort,
                             QObject *context, std::function<void()> wake)
    : m_shared(std::make_shared<ListingShared>())
{
    m_shared->window.context = context;
    m_shared->window.wake = std::move(wake);
    m_shared->progress.sortedBy = sort;
    m_shared->sinceHandedOver.start();
    auto worker =
        std::make_shared<Worker>(folder, std::move(reader), std::move(types), sort, *m_shared);
    // Detached: a thread stuck in a hung mount must not hold up the window or the program's
    // end. It keeps what it needs alive through the shared pointers.
    std::thread([shared = m_shared, worker] {
        worker->run(*shared);
        QMutexLocker lock(&shared->mutex);
        shared->threadEnded = true;
        shared->ended.wakeAll();
        shared->window.wakeUp();
    }).detach();
}

FolderListing::~FolderListing()
{
    m_shared->stopped = true;
    QMutexLocker lock(&m_shared->mutex);
    m_shared->window.context = nullptr;
}

FolderListing::Progress FolderListing::take()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->window.pending = false;
    Progress taken;
    taken.files.swap(m_shared->progress.files);
    if (m_shared->sinceHandedOver.elapsed() >= kStallMs)
        taken.unsorted.swap(m_shared->unsorted);
    taken.typed.swap(m_shared->progress.typed);
    taken.sortedBy = m_shared->progress.sortedBy;
    taken.state = m_shared->progress.state;
    taken.error = m_shared->progress.error;
    taken.subfolders = m_shared->progress.subfolders;
    taken.finished = m_shared->threadEnded;
    return taken;
}

bool FolderListing::stop(int ms)
{
    m_shared->stopped = true;
    QMutexLocker lock(&m_shared->mutex);
    const QDeadlineTimer deadline(ms);
    while (!m_shared->threadEnded) {
        if (!m_shared->ended.wait(&m_shared->mutex, deadline))
            return m_shared->threadEnded;
    }
    return true;
}

} // namespace browser
