#include "FakePrograms.h"

#include <QFile>
#include <QTest>

FakePrograms::FakePrograms() : m_oldPath(qgetenv("PATH"))
{
    qputenv("PATH", QFile::encodeName(m_folder.path()));
}

FakePrograms::~FakePrograms()
{
    qputenv("PATH", m_oldPath);
}

QString FakePrograms::path(const QString &name) const
{
    return m_folder.filePath(name);
}

static void writeExecutable(const QString &path, const QByteArray &script)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void FakePrograms::add(const QString &name, const QByteArray &output)
{
    // Only shell built-ins and full paths: the PATH holds nothing but this folder. The list is
    // written under another name first, so a reader never sees half of it.
    const QByteArray out = QFile::encodeName(path(name) + QStringLiteral(".args"));
    QByteArray script = "#!/bin/sh\n";
    if (!output.isEmpty())
        script += "printf '%s\\n' '" + output + "'\n";
    script += "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + ".part'\n";
    script += "/bin/mv '" + out + ".part' '" + out + "'\n";
    writeExecutable(path(name), script);
}

void FakePrograms::addBroken(const QString &name)
{
    writeExecutable(path(name), "#!/no/such/interpreter\n");
}

std::optional<QStringList> FakePrograms::waitForArguments(const QString &name) const
{
    const QString file = path(name) + QStringLiteral(".args");
    if (!QTest::qWaitFor([&file] { return QFile::exists(file); }, 5000))
        return std::nullopt;
    QFile arguments(file);
    if (!arguments.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(arguments.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
