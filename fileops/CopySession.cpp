#include "CopySession.h"
#include "CopyJob.h"

#include "core/Catalogue.h"
#include "platform/NativeName.h"
#include "platform/Prompt.h"

#include <QEventLoop>
#include <QLocale>
#include <QTimer>

CopySession::CopySession(const FileSystem &fileSystem, int showAfterMs)
    : m_fileSystem(fileSystem), m_showAfterMs(showAfterMs)
{
}

CopySession::~CopySession() = default;

bool CopySession::Copy(const QString &source, const QString &target, bool folder)
{
    if (m_cancelled)
        return false;
    CopyJob job(m_fileSystem, source, target, folder);
    QObject::connect(&job, &CopyJob::progress, &job,
                     [this](const QString &file, qint64 done, qint64 total) {
                         ShowProgress(file, done, total);
                     });
    QElapsedTimer clock;
    clock.start();
    m_running = &job;
    job.start();
    WaitFor(job);
    m_running = nullptr;
    m_copyingMs += clock.elapsed();
    if (job.wasCancelled()) {
        m_cancelled = true;
        m_window.reset();
        return false;
    }
    if (job.error())
        throw *job.error();
    return true;
}

void CopySession::WaitFor(CopyJob &job)
{
    QEventLoop loop;
    QObject::connect(&job, &CopyJob::finished, &loop, &QEventLoop::quit);
    QTimer showTime;
    showTime.setSingleShot(true);
    QObject::connect(&showTime, &QTimer::timeout, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    while (!job.isFinished()) {
        int ended = 0;
        const qint64 left = m_showAfterMs - m_copyingMs - clock.elapsed();
        if (m_window) {
            ended = loop.exec();
        } else if (left <= 0) {
            ShowWindow();
        } else {
            // Until the window shows, the user's input waits: nothing may start another command
            // in the middle of this one. Everything else (serial data, timers, painting) runs.
            showTime.start(static_cast<int>(left));
            ended = loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        if (ended < 0) {
            // The program is ending and runs no more events: the copy stops where it is.
            job.cancel();
            job.wait();
        }
    }
}

void CopySession::ShowWindow()
{
    platform::ProgressRequest request;
    request.text = LoadText(Text::T1370_Copying);
    // The window stays for the session's later copies: Cancel stops whichever runs.
    request.cancel = [this] {
        m_cancelled = true;
        if (m_running)
            m_running->cancel();
    };
    m_window = platform::prompt().showProgress(request);
    ShowProgress(m_file, m_done, m_total);
}

void CopySession::ShowProgress(const QString &file, qint64 done, qint64 total)
{
    m_file = file;
    m_done = done;
    m_total = total;
    if (!m_window || file.isEmpty())
        return;
    const QLocale locale;
    const QString bytes =
        LoadText(Text::T1371_Of)
            .arg(locale.formattedDataSize(done, 1, QLocale::DataSizeTraditionalFormat),
                 locale.formattedDataSize(total, 1, QLocale::DataSizeTraditionalFormat));
    m_window->setProgress(LoadText(Text::T1370_Copying) + QLatin1Char('\n') +
                              NativeName::displayed(file) + QLatin1Char('\n') + bytes,
                          done, total);
}
