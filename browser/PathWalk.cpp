#include "PathWalk.h"

#include "core/Paths.h"

#include <QDir>

namespace browser {

bool liesUnder(const QString &path, const QString &root)
{
    if (root == QStringLiteral("/"))
        return path.startsWith(QLatin1Char('/'));
    const QString folder = root.endsWith(QLatin1Char('/')) ? root.chopped(1) : root;
    if (path.size() > folder.size() && path.at(folder.size()) != QLatin1Char('/'))
        return false;
    return SamePath(path.left(folder.size()), folder);
}

PathWalk planPathWalk(const QString &path, const QStringList &rootPaths)
{
    PathWalk walk;
    const QString trimmed = path.trimmed();
    if (!trimmed.startsWith(QLatin1Char('/')))
        return walk;
    walk.walksTree = true;
    walk.target = QDir::cleanPath(trimmed);
    // The deepest mount point holding the path, as a drive letter picks the drive.
    for (const QString &root : rootPaths) {
        if (liesUnder(walk.target, root) && root.size() > walk.rootPath.size())
            walk.rootPath = root;
    }
    if (walk.rootPath.isEmpty())
        return walk;
    const QString rootFolder =
        walk.rootPath.endsWith(QLatin1Char('/')) ? walk.rootPath.chopped(1) : walk.rootPath;
    const QStringList names =
        walk.target.mid(rootFolder.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString built = rootFolder;
    for (const QString &name : names) {
        built += QLatin1Char('/') + name;
        walk.folders << built;
    }
    return walk;
}

} // namespace browser
