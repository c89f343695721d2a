#include "CopyJob.h"

#include "core/FileSystem.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// How often the progress is told, at most.
constexpr qint64 kProgressEveryMs = 100;

} // namespace

// Counts the bytes on the job's thread and passes them on, not more often than the window can
// show them.
class CopyJob::Watcher : public CopyProgress
{
public:
    Watcher(CopyJob &job, qint64 total) : m_job(job), m_total(total) { m_clock.start(); }

    // A folder of many small files begins a new file every few microseconds: telling each one
    // would keep the window's thread busy with news nobody can read.
    bool copied(const QString &source, qint64 bytes) override
    {
        m_done += bytes;
        if (m_told && m_clock.elapsed() < kProgressEveryMs)
            return !m_job.m_cancel;
        m_file = source;
        m_told = true;
        m_clock.restart();
        emit m_job.progress(m_file, m_done, qMax(m_total, m_done));
        return !m_job.m_cancel;
    }

    // Tells the end, which the pieces may not have told.
    void finish() { emit m_job.progress(m_file, m_done, m_done); }

private:
    CopyJob &m_job;
    const qint64 m_total;
    qint64 m_done = 0;
    QString m_file;
    bool m_told = false;
    QElapsedTimer m_clock;
};

CopyJob::CopyJob(const FileSystem &fileSystem, const QString &source, const QString &target,
                 bool folder)
    : m_fileSystem(fileSystem), m_source(source), m_target(target), m_folder(folder)
{
}

CopyJob::~CopyJob()
{
    if (!m_thread)
        return;
    cancel();
    m_thread->wait();
    delete m_thread;
}

void CopyJob::wait()
{
    if (m_thread)
        m_thread->wait();
    m_finished = true;
}

void CopyJob::start()
{
    m_thread = QThread::create([this] { run(); });
    // Queued: the thread says it is done from itself; the job learns it on its own thread.
    connect(m_thread, &QThread::finished, this, [this] {
        m_finished = true;
        emit finished();
    });
    m_thread->start();
}

void CopyJob::run()
{
    try {
        Watcher watcher(*this, m_fileSystem.CopySize(m_source));
        if (m_folder)
            m_fileSystem.CopyFolder(m_source, m_target, true, &watcher);
        else
            m_fileSystem.CopyFile(m_source, m_target, true, &watcher);
        watcher.finish();
    } catch (const CopyCancelled &) {
        m_cancelled = true;
    } catch (const AppError &error) {
        m_error = error;
    }
}
