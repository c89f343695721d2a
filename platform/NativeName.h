#pragma once

#include <QByteArray>
#include <QString>

// A Linux file name is bytes, and not always UTF-8 (FAT sticks, old archives). Paths stay QString
// in the program; a byte that is not part of valid UTF-8 travels in it as the lone surrogate
// U+DC80 + byte, so the exact bytes come back when the path goes to the system. Qt's own file
// classes encode names as plain UTF-8 and would turn such a byte into U+FFFD, so every path handed
// to the system goes through encode(), and every path shown to the user through displayed().
namespace NativeName {

// The name's bytes as a path: valid UTF-8 decoded, every other byte escaped.
QString decode(const QByteArray &bytes);

// The exact bytes of a path made by decode(): escapes back to their bytes, the rest as UTF-8.
QByteArray encode(const QString &path);

// The path as the user sees it: each escaped byte shown as U+FFFD.
QString displayed(const QString &path);

// True when the path holds a byte that is not UTF-8, which Qt's file classes would lose.
bool hasEscapes(const QString &path);

} // namespace NativeName
