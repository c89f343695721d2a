#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The simulated analyzer (tools/analyzer-sim) on a pseudo-terminal, with its output lines at
// hand: the far end of the serial line for tests and benchmarks.
class SimulatedAnalyzer
{
public:
    ~SimulatedAnalyzer();

    // The simulator's program: the one built here, or the copy KZ_ANALYZER_SIM names.
    static QString program();

    // Starts it and returns the terminal's path, or "" when it did not start.
    QString start(const QStringList &arguments);

    // The first output line not returned before that begins with prefix, waiting up to
    // timeoutMs for it with the event loop running; "" when none came.
    QString waitForLine(const QString &prefix, int timeoutMs = 5000);

    // Everything it has printed so far.
    QString output();
    // Forgets what it has printed so far, so that a long run keeps no more than what came after.
    void forgetOutput();

private:
    QProcess m_process;
    QString m_output;
    QStringList m_seen;
};
