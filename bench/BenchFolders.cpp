#include "BenchFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

QString nameOf(int i)
{
    static const char *const kinds[] = {".txt", ".csv",  ".dat",  ".log", ".xml", ".png",
                                        ".pdf", ".html", ".json", ".ini", ".TXT", ".rte",
                                        ".jpg", ".zip",  ".doc",  ".xls", ".md",  ".cfg"};
    const int kind = i % 20;
    QString stem = QStringLiteral("Data file %1").arg(i, 6, 10, QLatin1Char('0'));
    if (kind == 18)
        return stem; // typed by its content
    if (kind == 19)
        return stem + (i % 40 == 19 ? QStringLiteral(".desktop") : QStringLiteral(".sh"));
    return stem + QLatin1String(kinds[kind]);
}

QByteArray contentOf(int i)
{
    return QByteArray(i % 97, 'a') + "\n";
}

} // namespace

void makeMixedFolder(const QString &folder, int count)
{
    if (QDir(folder).exists())
        return;
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QLatin1Char('/') + nameOf(i));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(file.fileName()));
        file.write(contentOf(i));
        if (i % 20 == 19)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
}

QString benchCacheFolder()
{
    QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data");
    QDir().mkpath(folder);
    return folder;
}
