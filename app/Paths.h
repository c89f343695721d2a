#pragma once

#include <QString>

// Path routines on native "/" paths, and the few system helpers every subsystem shares.

constexpr int kDirectoryAttribute = 16;

// attributes 16 tests for a folder, any other value for a file; any error gives false.
bool PathExists(const QString &path, int attributes);
QString ParentPath(const QString &path);
QString FileNamePart(const QString &path);
QString FileExtension(const QString &path);
QString FileBaseName(const QString &path);
// The full path of an existing file as the file system reports it; "" otherwise.
QString FullFilePath(const QString &path);
// The folder for temporary files: TEMP, TMP, TMPDIR, the system's, the program's folder.
// Throws AppError 80040201h "GetTempDir" when none serves.
QString GetTempDir();
// Blocks the thread for ms milliseconds, rounded half to even.
void Delay(float ms);
bool RunningWin95();
// Moves a file or folder to the desktop's trash.
void RecycleFile(const QString &path);

// The one place where paths become keys and are compared: keys keep the path's case, since the
// file systems here are case-sensitive. A root key ends with "/", a folder key does not.
QString PathKey(const QString &path);
bool SamePath(const QString &a, const QString &b);
