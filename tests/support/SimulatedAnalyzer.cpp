#include "SimulatedAnalyzer.h"

#include <QElapsedTimer>
#include <QSignalSpy>

SimulatedAnalyzer::~SimulatedAnalyzer()
{
    m_process.kill();
    m_process.waitForFinished(2000);
}

QString SimulatedAnalyzer::program()
{
    // A test that runs as another user may hand it a copy that user can reach.
    return qEnvironmentVariable("KZ_ANALYZER_SIM", QStringLiteral(KZ_ANALYZER_SIM));
}

QString SimulatedAnalyzer::start(const QStringList &arguments)
{
    m_process.start(program(), arguments);
    if (!m_process.waitForStarted(5000))
        return {};
    return waitForLine(QStringLiteral("/"));
}

QString SimulatedAnalyzer::waitForLine(const QString &prefix, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        m_output += QString::fromLatin1(m_process.readAllStandardOutput());
        for (const QString &line : m_output.split(QLatin1Char('\n'))) {
            if (line.startsWith(prefix) && !m_seen.contains(line)) {
                m_seen.append(line);
                return line;
            }
        }
        if (clock.elapsed() > timeoutMs)
            return {};
        QSignalSpy more(&m_process, &QProcess::readyReadStandardOutput);
        more.wait(100);
    }
}

void SimulatedAnalyzer::forgetOutput()
{
    m_process.readAllStandardOutput();
    m_output.clear();
    m_seen.clear();
}

QString SimulatedAnalyzer::output()
{
    m_output += QString::fromLatin1(m_process.readAllStandardOutput());
    return m_output;
}
