#pragma once

#include <QString>
#include <QStringList>

namespace browser {

// How SetFilePath goes down the tree to a path: from the root of the volume that holds it,
// through each folder named on the way. Which of those folders exist is checked while walking.
struct PathWalk
{
    bool walksTree = false; // false for an empty or relative path: the tree stays as it is
    QString rootPath;       // the volume root holding the path; empty when no root holds it
    QStringList folders;    // the paths below the root, shallowest first (the last may be a file)
    QString target;         // the path cleaned up: what the list looks for
};

// rootPaths: the mount points of the tree's roots.
PathWalk planPathWalk(const QString &path, const QStringList &rootPaths);

// Whether path lies in or below the folder root (component by component).
bool liesUnder(const QString &path, const QString &root);

} // namespace browser
