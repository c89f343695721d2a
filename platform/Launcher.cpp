#include "Launcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace platform {

namespace {

const QString kOpenTool = QStringLiteral("xdg-open");
const QString kPrintTool = QStringLiteral("lp");

// xdg-open's exit codes: 2 file missing, 3 no tool for it, 1 and 4 other failures.
int shellCodeOf(int exitCode)
{
    switch (exitCode) {
    case 0:
        return kShellDone;
    case 2:
        return kShellFileNotFound;
    case 3:
        return kShellNoAssociation;
    default:
        return kShellOtherFailure;
    }
}

void setFolder(QProcess &process, const QString &folder)
{
    if (QFileInfo(folder).isDir())
        process.setWorkingDirectory(folder);
}

} // namespace

ShellResult openWithDesktop(const QString &target, const QString &folder, int waitMs)
{
    // Lives until xdg-open ends, which may be after this call returns.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(kOpenTool);
    process->setArguments({target});
    setFolder(*process, folder);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        const QString error = process->errorString();
        delete process;
        return {false, kShellOtherFailure, error, kOpenTool};
    }
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    if (process->state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return {true, kShellDone, {}, kOpenTool};
    }
    const bool normalExit = process->exitStatus() == QProcess::NormalExit;
    const int code = normalExit ? shellCodeOf(process->exitCode()) : kShellOtherFailure;
    process->deleteLater();
    return {true, code, {}, kOpenTool};
}

ShellResult printWithDesktop(const QString &file, const QString &folder)
{
    QString error;
    if (!startProgram(kPrintTool, {QStringLiteral("--"), file}, folder, &error))
        return {false, kShellOtherFailure, error, kPrintTool};
    return {true, kShellDone, {}, kPrintTool};
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &folder,
                  QString *error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    setFolder(process, folder);
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

QString findProgram(const QStringList &names)
{
    for (const QString &name : names) {
        QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

} // namespace platform
