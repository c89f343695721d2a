#include "DesktopProgram.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

ProgramRun runProgram(const QString &program, const QStringList &arguments, const QByteArray &input,
                      int timeoutMs)
{
    ProgramRun run;
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
        return run;
    }
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

QString outputOf(const QString &program, const QStringList &arguments)
{
    return QString::fromLocal8Bit(runProgram(program, arguments).output);
}
