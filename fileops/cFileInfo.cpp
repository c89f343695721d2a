#include "cFileInfo.h"

#include "platform/NativeName.h"

#include <sys/stat.h>

void cFileInfo::setName(const QString &path)
{
    // By the path's exact bytes: a name that is not UTF-8 has its size and date like any other.
    struct stat info = {};
    const bool exists = !path.isEmpty() && ::stat(NativeName::encode(path).constData(), &info) == 0;
    m_size = exists && S_ISREG(info.st_mode) ? qint64(info.st_size) : 0;
    m_name = path;
    m_modified = exists ? QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 +
                                                         info.st_mtim.tv_nsec / 1000000)
                        : QDateTime();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    m_extension = dot < 0 ? QString() : path.mid(dot + 1);
}
