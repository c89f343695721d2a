#pragma once

#include <QString>

// Path routines on native "/" paths, and the few system helpers every subsystem shares.

constexpr int kDirectoryAttribute = 16;

// attributes 16 tests for a folder, any other value for a file; any error gives false.
bool PathExists(const QString &path, int attributes);
// The folder part: "/data/log.txt" and "/data/" give "/data". A top-level entry ("/data") and
// the root give "", the root's prefix, so ParentPath(p) + "/" + name names a sibling of p.
QString ParentPath(const QString &path);
QString FileNamePart(const QString &path);
// From the last dot on, dot included ("" without a dot); the dot may lie in a folder name.
QString FileExtension(const QString &path);
// The name without a final three-letter extension ("log.txt" gives "log", "page.html" stays).
QString FileBaseName(const QString &path);
// folder and name joined by one "/", also when folder is a root ending in "/".
QString ChildPath(const QString &folder, const QString &name);
// A path or a name as the user sees it, on one line: bytes that are not UTF-8 as U+FFFD, a line
// feed as a return arrow (U+21B5), another control character as U+FFFD.
QString ShownName(const QString &path);
// The text whole when it has at most most characters, else its start and its end around an
// ellipsis, most characters in all; a pair of surrogates is never split.
QString MiddleElided(const QString &text, qsizetype most);
// The absolute, cleaned form of path; links are not resolved, so it stays the path as named.
QString AbsolutePath(const QString &path);
// The absolute, cleaned path of an existing file (links are not resolved, so the path stays the
// one the user chose); "" for a folder, a missing file or an empty path.
QString FullFilePath(const QString &path);
// The folder for temporary files: TEMP, TMP, TMPDIR, the system's, the program's folder.
// Throws AppError 80040201h "GetTempDir" when none serves.
QString GetTempDir();
// Blocks the thread for ms milliseconds, rounded half to even.
void Delay(float ms);
bool RunningWin95();
// Moves a file or folder to the desktop's trash; false when it could not (the item is then
// left where it was, never deleted for good).
bool RecycleFile(const QString &path);

// The one place where paths become keys and are compared: keys keep the path's case, since the
// file systems here are case-sensitive. A root key ends with "/", a folder key does not.
QString PathKey(const QString &path);
bool SamePath(const QString &a, const QString &b);
