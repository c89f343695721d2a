#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

SingleInstance::SingleInstance(const QString &lockName)
    : m_path(runtimeFolder() + QLatin1Char('/') + lockName), m_lock(m_path)
{
    // Only a lock whose owner is gone counts as stale; its age never does.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::tryAcquire()
{
    return m_lock.isLocked() || m_lock.tryLock(0);
}

} // namespace platform
