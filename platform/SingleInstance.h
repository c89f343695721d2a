#pragma once

#include <QLockFile>
#include <QString>

namespace platform {

// Tells whether another copy of the program runs for this user: a lock file in the user's
// runtime folder, held for the program's lifetime. A lock left by a copy that crashed is taken
// over, however recent it is.
class SingleInstance
{
public:
    // lockName: the lock file's name inside the runtime folder.
    explicit SingleInstance(const QString &lockName);

    // True when this copy now holds the lock; false when another running copy holds it.
    bool tryAcquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};

} // namespace platform
