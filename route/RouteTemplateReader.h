#pragma once

#include "RouteTemplate.h"

#include <QByteArray>
#include <QString>

#include <optional>

class FileSystem;

namespace route {

// The longest line a template file holds: the column headings, with widths of at most 375 in
// all and a blank after each of 15 fields.
constexpr int kMaxLineLength = kMaxWidthTotal + kSlotCount;
// Far more than the largest template (about 5 KB); a larger file is refused unread.
constexpr qint64 kMaxTemplateFileSize = 64 * 1024;

// Why a file does not read as a route template.
struct ReadFailure
{
    int line = 0;           // counted from 1; 0 for the file as a whole
    QByteArray text;        // the line's first bytes
    bool endOfFile = false; // the file ended where the line was expected
    QString expected;
};

struct ReadResult
{
    std::optional<TemplateContents> contents; // none when the file does not read
    ReadFailure failure;
    // The first column heading line that differs from what the fields give (a file changed by
    // hand), or 0. The file still reads: saving writes the headings anew.
    int headingsDiffer = 0;
};

// Reads the text the writer writes (CR LF lines, 8-bit), and LF-only lines too, in one pass.
ReadResult ReadTemplate(const QByteArray &text);
// Reads a file of at most kMaxTemplateFileSize bytes; a larger one is refused without reading it.
// Throws AppError when the file cannot be opened or read.
ReadResult ReadTemplateFile(const FileSystem &fileSystem, const QString &path);

// The text of the box for a file that does not read: the file, the line and what was expected.
QString describeFailure(const QString &path, const ReadFailure &failure);

} // namespace route
