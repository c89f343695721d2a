#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A folder of stand-in programs that is the whole PATH while the object lives, so no program
// of the machine is ever started. Each stand-in records its call under its name: the
// arguments it got and its working folder, by their exact bytes (see NativeName).
class FakePrograms
{
public:
    // names: the programs on the PATH from the start.
    explicit FakePrograms(const QStringList &names = {});
    ~FakePrograms();

    // Adds a program of that name to the PATH that prints output.
    void add(const QString &name, const QByteArray &output = {});
    // Makes an executable script at path that records its call under name, then runs the shell
    // lines extra (built-ins and full paths only: the PATH holds nothing else).
    void makeProgram(const QString &path, const QString &name, int exitCode = 0,
                     const QByteArray &extra = {});
    // Makes a real (ELF) program at path that records its call under name; it runs nothing else.
    void makeNativeProgram(const QString &path, const QString &name, int exitCode = 0);
    // Adds an executable file of that name that cannot be started.
    void addBroken(const QString &name);
    void setExitCode(const QString &name, int exitCode);
    void removeProgram(const QString &name);
    // Forgets name's last call, so the next arguments() waits for a new one.
    void forgetCall(const QString &name);

    // Where the program of that name lies on the PATH.
    QString path(const QString &name) const;
    // The arguments of name's last call; waits up to 5 s for a detached one.
    QStringList arguments(const QString &name) const;
    QString workingFolder(const QString &name) const;
    bool called(const QString &name) const;

private:
    QString binFolder() const { return m_folder.filePath(QStringLiteral("bin")); }
    QString logOf(const QString &name) const;
    QStringList record(const QString &name) const;

    QTemporaryDir m_folder;
    QByteArray m_oldPath;
};
