#pragma once

#include <QString>

// The change of name in place that the tree's folders and the list's files share.
namespace browser {

// Renames what lies at oldPath to name within its folder, never replacing what exists there.
// typedName, what the user typed, may not leave the folder: no "/", not "." or "..", not
// empty. A refused or failed change is told in a warning box. Returns the new path, or "" when
// nothing was renamed.
QString renameInPlace(const QString &oldPath, const QString &typedName, const QString &name);

} // namespace browser
