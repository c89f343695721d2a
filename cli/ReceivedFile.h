#pragma once

#include <QString>

// Where a receive from the command line keeps the data: the file named on the command line,
// written only once the data is complete (into a temporary file beside it, then renamed, so the
// name never holds part of it), or the standard output for "-". An existing file is replaced
// only when asked to.
class ReceivedFile
{
public:
    ReceivedFile(QString target, bool replace);
    ~ReceivedFile();
    ReceivedFile(const ReceivedFile &) = delete;
    ReceivedFile &operator=(const ReceivedFile &) = delete;

    // Before the analyzer is asked: a name that is taken, or a folder where the temporary file
    // cannot be made, is told now. False with the reason.
    bool prepare(QString *error);
    // Copies the received data there and gives it the target's name. Throws AppError.
    void store(const QString &received);
    bool stored() const { return m_stored; }
    bool toStandardOutput() const { return m_target == QLatin1String("-"); }

private:
    bool createTemporary();
    void removeTemporary();
    void storeOnStandardOutput(int source);
    void storeBeside(int source);
    [[noreturn]] void fail(const QString &what, int error) const;

    QString m_target;
    bool m_replace;
    QByteArray m_temporary; // the temporary file beside the target, while it is being written
    int m_temporaryFd = -1;
    bool m_stored = false;
};
