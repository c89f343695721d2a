#pragma once

#include <QString>

// The change of name in place that the tree's folders and the list's files share.
namespace browser {

// Renames what lies at oldPath to name within its folder, never replacing what exists there.
// typedName, what the user typed, may not leave the folder: no "/", not "." or "..", not
// empty. A refused or failed change is told in a warning box. Returns the new path, or "" when
// nothing was renamed.
QString renameInPlace(const QString &oldPath, const QString &typedName, const QString &name);

// The name that an edit in place of name means. The editor starts from name as ShownName shows
// it, one character for each of name's, so the start and the end that the user left as they
// were take name's own characters (a byte that is not UTF-8, a line feed) and only the changed
// middle is the typed text.
QString editedName(const QString &name, const QString &typed);

} // namespace browser
