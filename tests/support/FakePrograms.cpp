#include "FakePrograms.h"

#include "platform/NativeName.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

void writeExecutable(const QString &path, const QByteArray &script)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

FakePrograms::FakePrograms(const QStringList &names) : m_oldPath(qgetenv("PATH"))
{
    QDir().mkpath(binFolder());
    qputenv("PATH", QFile::encodeName(binFolder()));
    for (const QString &name : names)
        add(name);
}

FakePrograms::~FakePrograms()
{
    qputenv("PATH", m_oldPath);
}

QString FakePrograms::path(const QString &name) const
{
    return binFolder() + QLatin1Char('/') + name;
}

QString FakePrograms::logOf(const QString &name) const
{
    return m_folder.filePath(name + QStringLiteral(".log"));
}

void FakePrograms::add(const QString &name, const QByteArray &output)
{
    makeProgram(path(name), name, 0,
                output.isEmpty() ? QByteArray() : "printf '%s\\n' '" + output + "'\n");
}

void FakePrograms::makeProgram(const QString &path, const QString &name, int exitCode,
                               const QByteArray &extra)
{
    const QByteArray log = QFile::encodeName(logOf(name));
    // Written to a side file first, so a reader never sees half a record. Each field ends with
    // a NUL byte, so arguments holding line feeds or any other byte come back whole.
    writeExecutable(path, "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" \"$(pwd)\" > '" + log +
                              ".part'\n/bin/mv '" + log + ".part' '" + log + "'\n" + extra +
                              "exit $(/bin/cat '" + log + ".exit' 2>/dev/null || echo 0)\n");
    setExitCode(name, exitCode);
}

void FakePrograms::makeNativeProgram(const QString &path, const QString &name, int exitCode)
{
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(KZ_FAKE_PROGRAM), path))
        return;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile record(path + QStringLiteral(".record"));
    if (record.open(QIODevice::WriteOnly))
        record.write(QFile::encodeName(logOf(name)));
    setExitCode(name, exitCode);
}

void FakePrograms::addBroken(const QString &name)
{
    writeExecutable(path(name), "#!/no/such/interpreter\n");
}

void FakePrograms::setExitCode(const QString &name, int exitCode)
{
    QFile file(logOf(name) + QStringLiteral(".exit"));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::number(exitCode));
}

void FakePrograms::removeProgram(const QString &name)
{
    QFile::remove(path(name));
}

void FakePrograms::forgetCall(const QString &name)
{
    QFile::remove(logOf(name));
}

QStringList FakePrograms::record(const QString &name) const
{
    const QString log = logOf(name);
    QFile file(log);
    if (!QTest::qWaitFor([&log] { return QFile::exists(log); }, 5000) ||
        !file.open(QIODevice::ReadOnly))
        return {};
    QStringList fields;
    const QList<QByteArray> pieces = file.readAll().split('\0');
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) // the last piece follows the last NUL
        fields.append(NativeName::decode(pieces[i]));
    return fields;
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
    return QFile::exists(logOf(name));
}
