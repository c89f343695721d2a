#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Stand-ins for xdg-open and lp, first on PATH while the object lives. Each records the
// arguments it got, one per line after their count, and its working folder.
class FakePrograms
{
public:
    FakePrograms();
    ~FakePrograms();

    // Makes an executable script at path that records its call under name.
    void makeProgram(const QString &path, const QString &name, int exitCode = 0,
                     const QByteArray &extra = {});
    void setExitCode(const QString &name, int exitCode);
    // Takes xdg-open off the PATH.
    void removeProgram(const QString &name);
    // The arguments of name's last call; waits up to a few seconds for a detached one.
    QStringList arguments(const QString &name) const;
    QString workingFolder(const QString &name) const;
    bool called(const QString &name) const;

    QString binFolder() const { return m_folder.filePath(QStringLiteral("bin")); }

private:
    QStringList record(const QString &name) const;

    QTemporaryDir m_folder;
    QByteArray m_oldPath;
};
