#include "FileMatchCheck.h"

#include "platform/NativeName.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 kBlock = 1024 * 1024; // read at a time, between looks at whether to go on
constexpr int kBatch = 500;   // record entries handed over at a time, in one turn of the window
constexpr int kPostMs = 50;   // results are handed over at least this often
constexpr int kWatchMs = 250; // how often the window's side looks whether a file hangs
constexpr int kTurnMs = 20;   // pieces handed over in one turn of the window's event loop

qint64 readFile(int fd, char *buffer, qint64 size)
{
    return ::read(fd, buffer, static_cast<size_t>(size));
}

} // namespace

// One run of the check, shared by the thread that does it and the object that reports it.
struct FileMatchCheck::Job
{
    int id = 0;
    bool readRecord = false;
    TransferRecord record;
    QList<Item> items; // written by the thread before it checks the first item
    int from = -1;     // the item checked first; the check goes down to the oldest
    QSet<int> noAnswer;
    Reader reader;
    std::atomic<bool> cancelled{false};
    std::atomic<quint64> heartbeat{0};
    std::atomic<int> current{-1};    // the item being checked
    std::atomic<int> handedDown{-1}; // the lowest item whose result has been handed over

    // Has the owner run fn on its thread in its turn, unless the owner has given the job up.
    void post(std::function<void(FileMatchCheck &)> fn)
    {
        QMutexLocker lock(&mutex);
        if (!owner)
            return;
        FileMatchCheck *to = owner;
        QMetaObject::invokeMethod(
            to, [to, fn = std::move(fn)] { to->queue([to, fn] { fn(*to); }); },
            Qt::QueuedConnection);
    }
    void giveUp()
    {
        QMutexLocker lock(&mutex);
        owner = nullptr;
        cancelled = true;
    }

    QMutex mutex;
    FileMatchCheck *owner = nullptr; // guarded by mutex
};

FileMatchCheck::FileMatchCheck(int stallMs, Reader reader, QObject *parent)
    : QObject(parent), m_stallMs(stallMs), m_reader(reader ? std::move(reader) : readFile)
{
    connect(&m_watch, &QTimer::timeout, this, &FileMatchCheck::watch);
    m_deliver.setInterval(0);
    connect(&m_deliver, &QTimer::timeout, this, &FileMatchCheck::deliverNext);
}

FileMatchCheck::~FileMatchCheck()
{
    if (m_job)
        m_job->giveUp();
}

FileMatchCheck::Item FileMatchCheck::itemFor(const TransferRecordEntry &entry)
{
    // A send that ended early read only the start of its file.
    const bool partSent =
        entry.direction == QLatin1String("send") && entry.ending != QLatin1String("complete");
    return {entry.file, entry.sha256, entry.bytes, !partSent};
}

void FileMatchCheck::start(const TransferRecord &record)
{
    if (m_job)
        m_job->giveUp();
    m_noAnswer.clear();
    m_deliveries.clear();
    auto job = std::make_shared<Job>();
    job->readRecord = true;
    job->record = record;
    startJob(job);
}

void FileMatchCheck::startJob(const std::shared_ptr<Job> &job)
{
    job->id = ++m_jobs;
    job->noAnswer = m_noAnswer;
    job->reader = m_reader;
    job->handedDown = job->from + 1;
    job->owner = this;
    m_job = job;
    m_lastBeat = 0;
    m_sinceBeat.start();
    m_watch.start(kWatchMs);
    std::thread([job] { run(job); }).detach();
}

// A file that has given nothing for the stall time is left as not answering: its thread is
// given up, and a new one checks the items after it, from the first whose result was not handed
// over yet.
void FileMatchCheck::watch()
{
    const quint64 beat = m_job->heartbeat;
    if (beat != m_lastBeat || m_job->current < 0) {
        m_lastBeat = beat;
        m_sinceBeat.start();
        return;
    }
    if (m_sinceBeat.elapsed() < m_stallMs)
        return;
    const int stalled = m_job->current;
    m_job->giveUp();
    m_noAnswer.insert(stalled);
    emit checked(stalled, Match::NoAnswer);
    auto next = std::make_shared<Job>();
    next->items = m_job->items;
    next->from = m_job->handedDown - 1;
    startJob(next);
}

void FileMatchCheck::queue(std::function<void()> delivery)
{
    m_deliveries.push_back(std::move(delivery));
    m_deliver.start();
}

// As many pieces as fit in a short turn: the window answers between turns, and paints once a
// turn rather than once a piece.
void FileMatchCheck::deliverNext()
{
    QElapsedTimer turn;
    turn.start();
    while (!m_deliveries.empty() && turn.elapsed() < kTurnMs) {
        const std::function<void()> next = std::move(m_deliveries.front());
        m_deliveries.pop_front();
        next();
    }
    if (m_deliveries.empty())
        m_deliver.stop();
}

void FileMatchCheck::take(int job, const QList<Result> &results, bool done)
{
    for (const auto &[index, match] : results)
        emit checked(index, match);
    if (done && job == m_jobs) {
        m_watch.stop();
        emit finished();
    }
}

void FileMatchCheck::run(const std::shared_ptr<Job> &job)
{
    int from = job->from;
    if (job->readRecord) {
        const QList<TransferRecordEntry> entries = job->record.read();
        // Newest first, as the window shows them: each batch goes in after the rows already
        // there, and those in sight stay as they are.
        for (qsizetype end = entries.size(); end > 0; end -= kBatch) {
            const int first = int(std::max<qsizetype>(0, end - kBatch));
            const QList<TransferRecordEntry> batch = entries.mid(first, end - first);
            job->post(
                [first, batch](FileMatchCheck &owner) { emit owner.entriesRead(first, batch); });
        }
        const int count = int(entries.size());
        job->post([count](FileMatchCheck &owner) { emit owner.recordRead(count); });
        job->items.reserve(entries.size());
        for (const TransferRecordEntry &entry : entries)
            job->items.append(itemFor(entry));
        from = count - 1;
        job->handedDown = count;
    }
    QList<Result> results;
    QElapsedTimer sincePost;
    sincePost.start();
    const auto handOver = [&job, &results](bool done) {
        job->post([id = job->id, results, done](FileMatchCheck &owner) {
            owner.take(id, results, done);
        });
        if (!results.isEmpty())
            job->handedDown = results.back().first;
        results.clear();
    };
    for (int index = from; index >= 0; --index) {
        job->current = index;
        ++job->heartbeat;
        const Match match =
            job->noAnswer.contains(index) ? Match::NoAnswer : check(job->items.at(index), *job);
        if (job->cancelled)
            return;
        results.append({index, match});
        if (sincePost.elapsed() >= kPostMs) {
            handOver(false);
            sincePost.start();
        }
    }
    handOver(true);
}

FileMatchCheck::Match FileMatchCheck::check(const Item &item, Job &job)
{
    // A relative path would be taken from wherever the program was started, and a NUL byte
    // would end the name early: either would check another file than the one recorded.
    if (!item.path.startsWith(QLatin1Char('/')) || item.path.contains(QChar(0)))
        return Match::NotChecked;
    const QByteArray native = NativeName::encode(item.path);
    // Only a regular file is opened: opening a FIFO waits for a writer, a device may act.
    struct stat info = {};
    if (::stat(native.constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Match::Missing : Match::NotChecked;
    if (!S_ISREG(info.st_mode))
        return Match::NotRegular;
    // The hash covers the recorded bytes: a file of another size cannot hold them.
    if (item.wholeFile ? info.st_size != item.bytes : info.st_size < item.bytes)
        return Match::Changed;
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Match::Missing : Match::NotChecked;
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return Match::NotRegular;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(int(kBlock), Qt::Uninitialized);
    qint64 left = item.bytes;
    qint64 got = 0;
    while (left > 0 && !job.cancelled) {
        got = job.reader(fd, block.data(), std::min(kBlock, left));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        hash.addData(QByteArrayView(block.constData(), got));
        left -= got;
        ++job.heartbeat;
    }
    ::close(fd);
    if (got < 0)
        return Match::NotChecked;
    if (left > 0)
        return Match::Changed; // it has become shorter since
    return hash.result().toHex() == item.sha256 ? Match::Matches : Match::Changed;
}
