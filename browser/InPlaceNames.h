#pragma once

#include <QString>

// Checks shared by the tree's and the list's changes of name in place.
namespace browser {

// A name typed in place may not leave its folder: no "/", not "." or "..", not empty.
bool isPlainName(const QString &name);
// What the failure box says about a name that is not plain.
QString notPlainReason();

// Whether anything (file, folder, even a dangling link) already has that path.
bool pathTaken(const QString &path);

// Renames old to new within its folder without ever replacing what exists at new. On failure
// returns the reason.
bool renameInPlace(const QString &oldPath, const QString &newPath, QString *reason);

// The warning boxes of a refused or failed change of name.
void showNameTaken();
void showRenameFailed(const QString &reason);

} // namespace browser
