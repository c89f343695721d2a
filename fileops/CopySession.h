#pragma once

#include <QElapsedTimer>
#include <QString>

#include <memory>

class CopyJob;
class FileSystem;

namespace platform {
class ProgressWindow;
}

// The copies of one Paste or drop. Each runs off the user-interface thread (a CopyJob) while
// this thread goes on with its events, so a transfer keeps its line rate and the window
// repaints; the user's own input waits meanwhile. Once the session has copied for about a
// second, a progress window shows the file and the bytes, with a Cancel that ends the session.
class CopySession
{
public:
    explicit CopySession(const FileSystem &fileSystem, int showAfterMs = 1000);
    ~CopySession();
    CopySession(const CopySession &) = delete;
    CopySession &operator=(const CopySession &) = delete;

    // Copies the file or the folder (with everything in it) to target, replacing what is there,
    // as FileSystem::CopyFile and CopyFolder do, and throws AppError as they do. False when the
    // user cancelled: nothing half-copied is left, and every later copy of the session is
    // refused the same way.
    bool Copy(const QString &source, const QString &target, bool folder);
    bool Cancelled() const { return m_cancelled; }

private:
    // Runs this thread's events until the job is done.
    void WaitFor(CopyJob &job);
    void ShowWindow();
    void ShowProgress(const QString &file, qint64 done, qint64 total);

    const FileSystem &m_fileSystem;
    const int m_showAfterMs;
    qint64 m_copyingMs = 0; // spent copying by the jobs before the one running
    bool m_cancelled = false;
    CopyJob *m_running = nullptr;
    // The last progress the running copy told.
    QString m_file;
    qint64 m_done = 0;
    qint64 m_total = 0;
    std::unique_ptr<platform::ProgressWindow> m_window;
};
