#include "ProgramProcess.h"

#include <QElapsedTimer>

ProgramProcess::ProgramProcess(const QString &program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(variable));
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(program);
}

ProgramProcess::~ProgramProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

void ProgramProcess::start(const QStringList &arguments)
{
    m_process.setArguments(arguments);
    m_process.start();
    m_process.waitForStarted(10000);
}

bool ProgramProcess::waitForError(const QString &text, int timeoutMs)
{
    m_process.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        m_err += m_process.readAllStandardError();
        if (QString::fromLocal8Bit(m_err).contains(text))
            return true;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(static_cast<int>(std::min<qint64>(left, 100)));
    }
}

ProgramRun ProgramProcess::finish(int timeoutMs)
{
    ProgramRun result;
    if (!m_process.waitForFinished(timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished();
    } else if (m_process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = m_process.exitCode();
    }
    result.out = m_process.readAllStandardOutput();
    result.err = QString::fromLocal8Bit(m_err + m_process.readAllStandardError());
    return result;
}

ProgramRun ProgramProcess::run(const QStringList &arguments)
{
    ProgramProcess program;
    program.start(arguments);
    return program.finish();
}
