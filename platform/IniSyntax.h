#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The settings files are INI text as the settings store writes it: UTF-8 lines, each a section
// ("[Display]"), a setting ("Width=8000"), a comment (";" or "#") or blank, perhaps after a byte
// order mark as Windows editors save one. Qt's INI reader takes anything (a stray line becomes a
// nameless setting, an open quote swallows the lines after it), refuses a "#" line, and its
// writer drops every comment and blank line at the next save. So a file is checked line by line
// before it is read or written, and one that is not all INI is not touched; values are read and
// written here, in Qt's own spelling of keys and values, and a save changes only the line of the
// value it saves (ConfigTest.HandEditedFilesKeepEveryOtherLineByteForByte).

struct IniProblem
{
    int line = 0;    // 1-based; 0: every line reads
    QByteArray text; // that line as the file holds it
};

// The first line of the file's content that is not a section, a setting, a comment or blank.
IniProblem firstUnreadableLine(const QByteArray &content);

struct IniValue
{
    enum class Kind {
        Missing, // no such section or value
        Text,
        NotText, // a list ("a, b"), or a value Qt would read as bytes or another type ("@...")
    };
    Kind kind = Kind::Missing;
    QString text;
};

// The value of name in section of an INI content that reads (see firstUnreadableLine); the last
// one where a file holds it twice.
IniValue iniValue(const QByteArray &content, const QString &section, const QString &name);

// The content with the value of name in section set to text: every line of it stays as it was,
// byte for byte, except the value part of that setting's line. A new setting goes after the last
// setting of its section, a new section at the end, with the file's own line ends.
QByteArray withIniValue(const QByteArray &content, const QString &section, const QString &name,
                        const QString &text);

} // namespace platform
