#include "TemplateRecovery.h"

#include "RouteTemplateFile.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/Config.h"
#include "core/FileSystem.h"
#include "core/Paths.h"
#include "platform/NativeName.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace route {

namespace {

// A path that is not taken yet, in the first folder that is there.
std::optional<QString> freshPath(const FileSystem &fileSystem)
{
    const QString name =
        LoadText(Text::T2601_UnsavedRouteTemplate) + QLatin1Char(' ') +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    for (const QString &folder : {Config::Files.StartupDir, QDir::homePath()}) {
        if (folder.isEmpty() || !fileSystem.FolderExists(folder))
            continue;
        const QString base = ChildPath(folder, name);
        QString path = base + QStringLiteral(".txt");
        for (int copy = 2; fileSystem.FileExists(path); ++copy)
            path = base + QStringLiteral(" (%1).txt").arg(copy);
        return path;
    }
    return std::nullopt;
}

// The note holds the kept files' paths, each ended by a NUL byte: a path may hold a line feed.
void note(const QString &path)
{
    const QString file = keptTemplatesNote();
    QDir().mkpath(ParentPath(file));
    QFile noted(file);
    if (noted.open(QIODevice::Append))
        noted.write(NativeName::encode(path) + '\0');
}

} // namespace

QString keptTemplatesNote()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Korvex/kept-route-templates");
}

std::optional<QString> keepUnsavedTemplate(const FileSystem &fileSystem, const QByteArray &text)
{
    std::optional<QString> path = freshPath(fileSystem);
    if (!path)
        return std::nullopt;
    try {
        WriteTemplateFile(fileSystem, *path, text);
    } catch (const AppError &) {
        // The session is ending: there is no one to tell, and nothing else to try.
        return std::nullopt;
    }
    note(*path);
    return path;
}

QStringList takeKeptTemplates(const FileSystem &fileSystem)
{
    QFile noted(keptTemplatesNote());
    if (!noted.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> entries = noted.readAll().split('\0');
    noted.close();
    noted.remove();
    QStringList kept;
    for (const QByteArray &entry : entries) {
        const QString path = NativeName::decode(entry);
        if (!entry.isEmpty() && fileSystem.FileExists(path) && !kept.contains(path))
            kept << path;
    }
    return kept;
}

} // namespace route
