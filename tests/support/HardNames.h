#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The names real folders hold, by their exact bytes: blanks, quotes, '%', '#', a leading dash, a
// line feed, a backslash, bytes that are not UTF-8 (a FAT stick, an old archive), an accented
// letter and a 250-character name without blanks.
namespace HardName {
inline const QByteArray Blank = "with space.txt";
inline const QByteArray DoubleQuote = "say \"hello\".txt";
inline const QByteArray SingleQuote = "it's.txt";
inline const QByteArray Percent = "percent%20 100%.txt";
inline const QByteArray Hash = "issue #7.txt";
inline const QByteArray LeadingDash = "-rf.txt";
inline const QByteArray LineFeed = "line\nfeed.txt";
inline const QByteArray Backslash = "back\\slash.txt";
inline const QByteArray Latin1 = "\xFF\xFE-latin1.txt";
inline const QByteArray Accent = "caf\xC3\xA9.txt";
inline const QByteArray Long = QByteArray(242, 'n') + "-end.txt";

// Every name above, in that order.
const QList<QByteArray> &all();
} // namespace HardName

// A private folder that is removed by its bytes when the object goes, whatever names it came to
// hold. Qt's own removal cannot name a file whose name is not UTF-8 and would leave it behind.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    // The folder, as the program carries paths (see NativeName).
    QString path() const;
    // The path of name (bytes, or a path relative to the folder) in the folder.
    QString filePath(const QByteArray &name) const;
    // The names the folder holds now, as the program carries them, sorted.
    QStringList entries() const;

private:
    QByteArray m_path;
};

// A scratch folder holding a file for each hard name; each file holds its own name's bytes, so
// a copy shows which source it came from.
class HardNames : public ScratchFolder
{
public:
    HardNames();

    // The names of the files, as the program carries them, in the order of HardName::all().
    static QStringList fileNames();
    // Makes a folder of that name in the scratch folder, holding a file for each hard name as
    // well; returns its path.
    QString addFolderOfHardNames(const QByteArray &name);
};

// The names a folder holds (no "." and ".."), as the program carries them, sorted.
QStringList entriesOf(const QString &folder);
// Writes bytes to a new file at path, by the path's exact bytes; false when that fails.
bool writeNativeFile(const QString &path, const QByteArray &bytes);
// Whether something exists at path, by its exact bytes (a dangling link counts).
bool existsNative(const QString &path);
// Removes the file or the whole folder at path by its bytes, opening locked folders on the way.
void removeNativeTree(const QByteArray &path);
