#pragma once

#include <QString>

// The rules and questions that Paste and a drop share when they copy items into a folder.

// Whether path is folder itself or lies below it.
bool LiesInside(const QString &path, const QString &folder);
// Whether the folder to copy into exists; when it does not, says so (text 1181). Without it a
// name alone would land in the root folder.
bool CopyTargetExists(const QString &folder);
// "Copy (n) of name", the name of the n-th copy of an item in its own folder.
QString NumberedCopyName(int n, const QString &name);

// "Could not copy <name>: the destination folder is underneath the source folder!"
void ShowFolderUnderneath(const QString &name);
// "<name> already exists, overwrite?"; true for Yes.
bool ConfirmOverwrite(const QString &name);
