#pragma once

#include <QByteArray>

namespace platform {

// The settings files are INI text as the settings store writes it: UTF-8 lines, each a section
// ("[Display]"), a setting ("Width=8000"), a comment (";") or blank. Qt's INI reader
// takes anything: a stray line becomes a nameless setting, an open quote swallows the lines
// after it, and the next save writes the file back without them. So a file is checked line by
// line before it is read or written, and one that is not all INI is not touched.

struct IniProblem
{
    int line = 0;    // 1-based; 0: every line reads
    QByteArray text; // that line as the file holds it
};

// The first line of the file's content that is not a section, a setting, a comment or blank.
IniProblem firstUnreadableLine(const QByteArray &content);

} // namespace platform
