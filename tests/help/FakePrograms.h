#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A folder of stand-in programs that is the whole PATH while the object lives. Each program
// writes the arguments it was started with, one a line, to "<name>.args" beside itself.
class FakePrograms
{
public:
    FakePrograms();
    ~FakePrograms();

    // Adds a program that records its arguments and prints output.
    void add(const QString &name, const QByteArray &output = {});
    // Adds an executable file that cannot be started.
    void addBroken(const QString &name);

    QString path(const QString &name) const;
    // The arguments the program was started with; nothing when it did not run within 5 s.
    std::optional<QStringList> waitForArguments(const QString &name) const;

private:
    QTemporaryDir m_folder;
    QByteArray m_oldPath;
};
