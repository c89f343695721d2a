#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ostream>

// Lets GoogleTest show Qt strings as text in failure messages. Every test source gets this
// header ahead of its own (the test targets include it on the command line): GoogleTest picks
// the printer where an assertion is compiled, and two sources that printed the same type
// differently would break the one-definition rule.
//
// A control character, a byte that is not printable ASCII and a name byte carried as an escape
// (U+DC80 for 80h up to U+DCFF for FFh) show as \r, \n, \t or \xNN, so two values that differ only
// there look different.

namespace kz_printers {

inline void printEscaped(unsigned int code, std::ostream *out)
{
    switch (code) {
    case '\r':
        *out << "\\r";
        return;
    case '\n':
        *out << "\\n";
        return;
    case '\t':
        *out << "\\t";
        return;
    case '"':
    case '\\':
        *out << '\\' << static_cast<char>(code);
        return;
    default: {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", code);
        *out << hex;
    }
    }
}

} // namespace kz_printers

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            *out << text.mid(i, 2).toStdString();
            ++i;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            kz_printers::printEscaped(unit - 0xDC00, out); // the name byte itself
        } else if (unit < 0x20 || unit == '"' || unit == '\\' || unit == 0x7F) {
            kz_printers::printEscaped(unit, out);
        } else {
            *out << QString(text[i]).toStdString();
        }
    }
    *out << '"';
}

// Long data (a received file) shows its first bytes and its size.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    constexpr qsizetype kShown = 256;
    *out << '"';
    for (const char byte : bytes.first(std::min(bytes.size(), kShown))) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code >= 0x7F || code == '"' || code == '\\')
            kz_printers::printEscaped(code, out);
        else
            *out << byte;
    }
    *out << '"';
    if (bytes.size() > kShown)
        *out << "... (" << bytes.size() << " bytes)";
}

inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        *out << (i == 0 ? " " : ", ");
        PrintTo(texts[i], out);
    }
    *out << (texts.isEmpty() ? "}" : " }");
}
