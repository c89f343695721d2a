#include "FakePrograms.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>

FakePrograms::FakePrograms() : m_oldPath(qgetenv("PATH"))
{
    QDir().mkpath(binFolder());
    qputenv("PATH", QFile::encodeName(binFolder()) + ':' + m_oldPath);
    makeProgram(binFolder() + QStringLiteral("/xdg-open"), QStringLiteral("xdg-open"));
    makeProgram(binFolder() + QStringLiteral("/lp"), QStringLiteral("lp"));
}

FakePrograms::~FakePrograms()
{
    qputenv("PATH", m_oldPath);
}

void FakePrograms::makeProgram(const QString &path, const QString &name, int exitCode,
                               const QByteArray &extra)
{
    const QByteArray log = QFile::encodeName(m_folder.filePath(name + QStringLiteral(".log")));
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    // Written to a side file first, so a reader never sees half a record.
    script.write(
        "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; pwd; } > '" +
        log + ".part'\n/bin/mv '" + log + ".part' '" + log + "'\n" + extra);
    script.write("exit $(/bin/cat '" + log + ".exit' 2>/dev/null || echo 0)\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setExitCode(name, exitCode);
}

void FakePrograms::setExitCode(const QString &name, int exitCode)
{
    QFile file(m_folder.filePath(name + QStringLiteral(".log.exit")));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::number(exitCode));
}

void FakePrograms::removeProgram(const QString &name)
{
    QFile::remove(binFolder() + QLatin1Char('/') + name);
    // The system's own would be found further down the PATH.
    qputenv("PATH", QFile::encodeName(binFolder()));
}

QStringList FakePrograms::record(const QString &name) const
{
    const QString path = m_folder.filePath(name + QStringLiteral(".log"));
    QDeadlineTimer deadline(5000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QTest::qWait(20);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    lines.removeLast(); // after the last line feed
    return lines;
}

QStringList FakePrograms::arguments(const QString &name) const
{
    const QStringList lines = record(name);
    if (lines.size() < 2 || lines.first().toInt() != lines.size() - 2)
        return {QStringLiteral("<malformed record>")};
    return lines.mid(1, lines.size() - 2);
}

QString FakePrograms::workingFolder(const QString &name) const
{
    const QStringList lines = record(name);
    return lines.isEmpty() ? QString() : lines.last();
}

bool FakePrograms::called(const QString &name) const
{
    return QFile::exists(m_folder.filePath(name + QStringLiteral(".log")));
}
