#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The program as a script runs it: its own process, with no display and no Qt platform chosen,
// and the test's private home, settings and data folders.
struct ProgramRun
{
    int exitCode = -1; // -1: it did not end on its own, or a signal ended it
    QByteArray out;
    QString err;
};

class ProgramProcess
{
public:
    explicit ProgramProcess(const QString &program = QStringLiteral(KZ_PROGRAM));
    ~ProgramProcess();

    void start(const QStringList &arguments);
    // Waits until the standard error holds text, up to timeoutMs; false when it did not come.
    bool waitForError(const QString &text, int timeoutMs = 10000);
    ProgramRun finish(int timeoutMs = 60000);
    qint64 processId() const { return m_process.processId(); }

    static ProgramRun run(const QStringList &arguments);

private:
    QProcess m_process;
    QByteArray m_err;
};
