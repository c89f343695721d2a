#pragma once

#include "core/AppError.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <optional>

class FileSystem;
class QThread;

// One copy, of a file or of a folder with everything in it, on a thread of its own, so the
// window and a running transfer go on meanwhile. It has no widgets: what it has to tell goes to
// the thread that made it as signals.
class CopyJob : public QObject
{
    Q_OBJECT

public:
    CopyJob(const FileSystem &fileSystem, const QString &source, const QString &target,
            bool folder);
    // Stops a copy still running and waits for its thread.
    ~CopyJob() override;

    void start();
    // Stops the copy at its next piece, leaving nothing half-copied; from any thread.
    void cancel() { m_cancel = true; }

    // Blocks until the thread is done, for when no events run any more; the job is finished
    // then (the signal follows if events run again).
    void wait();

    // The state once finished() was signalled.
    bool isFinished() const { return m_finished; }
    bool wasCancelled() const { return m_cancelled; }
    // The error the copy failed with; none when it worked or was cancelled.
    const std::optional<AppError> &error() const { return m_error; }

signals:
    // The source file being copied, and the bytes copied so far of all there are to copy: at
    // the first piece, then at most ten times a second, and once more at the end.
    void progress(const QString &file, qint64 done, qint64 total);
    void finished();

private:
    class Watcher;
    void run(); // on the job's thread

    const FileSystem &m_fileSystem;
    const QString m_source;
    const QString m_target;
    const bool m_folder;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel = false;
    bool m_finished = false;
    bool m_cancelled = false;
    std::optional<AppError> m_error;
};
