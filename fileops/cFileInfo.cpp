#include "cFileInfo.h"

#include <QFileInfo>

void cFileInfo::setName(const QString &path)
{
    const QFileInfo info(path);
    m_size = info.isFile() ? info.size() : 0;
    m_name = path;
    m_modified = info.exists() ? info.lastModified() : QDateTime();
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    m_extension = dot < 0 ? QString() : path.mid(dot + 1);
}
