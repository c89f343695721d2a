#include "IniSyntax.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

bool isComment(const QByteArray &trimmed)
{
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

bool isUtf8Text(const QByteArray &line)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(line);
    if (utf8.hasError())
        return false;
    // Control characters other than tabs are no text (random bytes, a NUL).
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            return false;
        if (c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// Backslashes right before position i: an odd number escapes the character there.
bool isEscaped(const QByteArray &text, qsizetype i)
{
    qsizetype backslashes = 0;
    while (i - backslashes > 0 && text.at(i - backslashes - 1) == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

// A value with an open quote would run on into the following lines, and one that ends in a
// lone backslash continues on the next line: the store never writes either.
bool isWholeValue(const QByteArray &value)
{
    int quotes = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == '"' && !isEscaped(value, i))
            ++quotes;
    }
    return quotes % 2 == 0 && !isEscaped(value, value.size());
}

bool isSection(const QByteArray &line)
{
    if (!line.endsWith(']') || line.size() < 3)
        return false;
    const QByteArray name = line.mid(1, line.size() - 2);
    return !name.trimmed().isEmpty() && !name.contains('[') && !name.contains(']');
}

bool isSetting(const QByteArray &line)
{
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0 || line.left(equals).trimmed().isEmpty() || line.startsWith('['))
        return false;
    return isWholeValue(line.mid(equals + 1).trimmed());
}

bool isReadable(const QByteArray &raw)
{
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || isComment(line))
        return isUtf8Text(raw);
    return isUtf8Text(raw) && (line.startsWith('[') ? isSection(line) : isSetting(line));
}

} // namespace

IniProblem firstUnreadableLine(const QByteArray &content)
{
    int number = 0;
    const QByteArray text =
        content.startsWith(kByteOrderMark) ? content.mid(kByteOrderMark.size()) : content;
    for (QByteArray line : text.split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (!isReadable(line))
            return {number, line};
    }
    return {};
}

namespace {

// One line of a file: its text, and how it ends ("\n", "\r\n", or nothing at the file's end).
struct Line
{
    QByteArray text;
    QByteArray end;
};

struct Lines
{
    bool byteOrderMark = false;
    std::vector<Line> lines;
};

Lines linesOf(const QByteArray &content)
{
    Lines result;
    result.byteOrderMark = content.startsWith(kByteOrderMark);
    const QList<QByteArray> pieces =
        (result.byteOrderMark ? content.mid(kByteOrderMark.size()) : content).split('\n');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        Line line{pieces.at(i), {}};
        if (i + 1 < pieces.size()) {
            line.end = line.text.endsWith('\r') ? QByteArrayLiteral("\r\n") : "\n";
            if (line.text.endsWith('\r'))
                line.text.chop(1);
        } else if (line.text.isEmpty()) {
            break;
        }
        result.lines.push_back(std::move(line));
    }
    return result;
}

QByteArray joined(const Lines &lines)
{
    QByteArray content = lines.byteOrderMark ? kByteOrderMark : QByteArray();
    for (const Line &line : lines.lines)
        content += line.text + line.end;
    return content;
}

// Keys and section names as Qt spells them in a file: letters, digits, "-", "_" and "." as
// they are, "/" as "\", anything else as %XX or %UXXXX.
QByteArray escapedKey(const QString &key)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray result;
    for (const QChar c : key) {
        const char16_t ch = c.unicode();
        if (ch == u'/') {
            result += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') ||
                   (ch >= u'0' && ch <= u'9') || ch == u'_' || ch == u'-' || ch == u'.') {
            result += static_cast<char>(ch);
        } else if (ch <= 0xFF) {
            result += '%';
            result += hex[ch / 16];
            result += hex[ch % 16];
        } else {
            result += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                result += hex[(ch >> shift) & 0xF];
        }
    }
    return result;
}

// A key or section name as written, by hand or by Qt.
QString unescapedKey(const QByteArray &raw)
{
    QString key;
    const QString text = QString::fromUtf8(raw);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            key += u'/';
            continue;
        }
        if (c == u'%') {
            const bool wide = i + 1 < text.size() && text.at(i + 1) == u'U';
            const qsizetype digits = wide ? 4 : 2;
            bool ok = false;
            const uint code = text.mid(i + 1 + (wide ? 1 : 0), digits).toUInt(&ok, 16);
            if (ok && i + 1 + (wide ? 1 : 0) + digits <= text.size()) {
                key += QChar(static_cast<char16_t>(code));
                i += (wide ? 1 : 0) + digits;
                continue;
            }
        }
        key += c;
    }
    return key;
}

bool isHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// A text value as Qt writes it: a leading "@" doubled, control characters, quotes and
// backslashes escaped, and the whole in quotes where it holds ";", "," or "=" or starts or ends
// with a blank.
QByteArray escapedValue(const QString &text)
{
    const QString value = text.startsWith(u'@') ? u'@' + text : text;
    QStringEncoder utf8(QStringEncoder::Utf8);
    QByteArray result;
    bool needsQuotes = false;
    bool escapeNextIfHexDigit = false;
    for (const QChar c : value) {
        const char16_t ch = c.unicode();
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        if (escapeNextIfHexDigit && isHexDigit(ch)) {
            result += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfHexDigit = false;
        switch (ch) {
        case u'\0':
            result += "\\0";
            escapeNextIfHexDigit = true;
            break;
        case u'\a':
            result += "\\a";
            break;
        case u'\b':
            result += "\\b";
            break;
        case u'\f':
            result += "\\f";
            break;
        case u'\n':
            result += "\\n";
            break;
        case u'\r':
            result += "\\r";
            break;
        case u'\t':
            result += "\\t";
            break;
        case u'\v':
            result += "\\v";
            break;
        case u'"':
        case u'\\':
            result += '\\';
            result += static_cast<char>(ch);
            break;
        default:
            if (ch <= 0x1F) {
                result += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfHexDigit = true;
            } else {
                result += utf8(QStringView(&c, 1));
            }
        }
    }
    if (needsQuotes || result.startsWith(' ') || result.endsWith(' '))
        result = '"' + result + '"';
    return result;
}

// Where a setting line's value lies: after "=" and the blanks behind it, up to a comment (";"
// outside quotes) and the blanks before it.
struct ValueSpan
{
    qsizetype start = 0;
    qsizetype end = 0;
};

ValueSpan valueSpan(const QByteArray &line, qsizetype equals)
{
    ValueSpan span;
    span.start = equals + 1;
    while (span.start < line.size() && (line.at(span.start) == ' ' || line.at(span.start) == '\t'))
        ++span.start;
    bool quoted = false;
    span.end = span.start;
    for (; span.end < line.size(); ++span.end) {
        const char c = line.at(span.end);
        if (c == '\\') {
            ++span.end;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            break;
        }
    }
    span.end = std::min(span.end, line.size());
    while (span.end > span.start && (line.at(span.end - 1) == ' ' || line.at(span.end - 1) == '\t'))
        --span.end;
    return span;
}

// The value as Qt reads it: quotes dropped, escapes undone; a "," outside quotes makes a list,
// and a value Qt would turn into bytes or another type is no text.
IniValue unescapedValue(const QByteArray &raw)
{
    IniValue value;
    value.kind = IniValue::Kind::Text;
    const QString text = QString::fromUtf8(raw);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            value.kind = IniValue::Kind::NotText;
        } else if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            switch (next.unicode()) {
            case u'a':
                result += u'\a';
                break;
            case u'b':
                result += u'\b';
                break;
            case u'f':
                result += u'\f';
                break;
            case u'n':
                result += u'\n';
                break;
            case u'r':
                result += u'\r';
                break;
            case u't':
                result += u'\t';
                break;
            case u'v':
                result += u'\v';
                break;
            case u'x': {
                qsizetype digits = 0;
                while (digits < 4 && i + 1 + digits < text.size() &&
                       isHexDigit(text.at(i + 1 + digits).unicode()))
                    ++digits;
                result += QChar(static_cast<char16_t>(text.mid(i + 1, digits).toUInt(nullptr, 16)));
                i += digits;
                break;
            }
            case u'0':
            case u'1':
            case u'2':
            case u'3':
            case u'4':
            case u'5':
            case u'6':
            case u'7': {
                qsizetype digits = 1;
                while (digits < 3 && i + digits < text.size() && text.at(i + digits) >= u'0' &&
                       text.at(i + digits) <= u'7')
                    ++digits;
                result += QChar(static_cast<char16_t>(text.mid(i, digits).toUInt(nullptr, 8)));
                i += digits - 1;
                break;
            }
            default:
                result += next;
            }
        } else {
            result += c;
        }
    }
    if (result.startsWith(QLatin1String("@@"))) {
        result.remove(0, 1);
    } else if (result.startsWith(u'@') && result.endsWith(u')')) {
        static const char *const typed[] = {"@ByteArray(", "@String(", "@Variant(", "@Invalid(",
                                            "@Rect(",      "@Size(",   "@Point(",   "@DateTime("};
        for (const char *type : typed) {
            if (result.startsWith(QLatin1String(type)))
                value.kind = IniValue::Kind::NotText;
        }
    }
    value.text = result;
    return value;
}

// Goes through the lines of a content that reads, telling each setting's section, key and the
// index of its line, and the index of each section's header.
template <typename OnSetting, typename OnSection>
void walkLines(const Lines &lines, OnSetting onSetting, OnSection onSection)
{
    QString section;
    for (std::size_t i = 0; i < lines.lines.size(); ++i) {
        const QByteArray trimmed = lines.lines[i].text.trimmed();
        if (trimmed.isEmpty() || isComment(trimmed))
            continue;
        if (trimmed.startsWith('[')) {
            section = unescapedKey(trimmed.mid(1, trimmed.size() - 2).trimmed());
            onSection(section, i);
            continue;
        }
        const qsizetype equals = lines.lines[i].text.indexOf('=');
        if (equals > 0)
            onSetting(section, unescapedKey(lines.lines[i].text.left(equals).trimmed()), i, equals);
    }
}

} // namespace

IniValue iniValue(const QByteArray &content, const QString &section, const QString &name)
{
    const Lines lines = linesOf(content);
    IniValue value;
    walkLines(
        lines,
        [&](const QString &inSection, const QString &key, std::size_t i, qsizetype equals) {
            if (inSection != section || key != name)
                return;
            const QByteArray &text = lines.lines[i].text;
            const ValueSpan span = valueSpan(text, equals);
            value = unescapedValue(text.mid(span.start, span.end - span.start));
        },
        [](const QString &, std::size_t) {});
    return value;
}

QByteArray withIniValue(const QByteArray &content, const QString &section, const QString &name,
                        const QString &text)
{
    Lines lines = linesOf(content);
    const QByteArray value = escapedValue(text);
    const QByteArray end = content.contains("\r\n") ? QByteArrayLiteral("\r\n") : "\n";
    bool found = false;
    std::optional<std::size_t> lastOfSection;
    walkLines(
        lines,
        [&](const QString &inSection, const QString &key, std::size_t i, qsizetype equals) {
            if (inSection != section)
                return;
            lastOfSection = i;
            if (key != name)
                return;
            QByteArray &line = lines.lines[i].text;
            const ValueSpan span = valueSpan(line, equals);
            line = line.left(span.start) + value + line.mid(span.end);
            found = true;
        },
        [&](const QString &inSection, std::size_t i) {
            if (inSection == section)
                lastOfSection = i;
        });
    if (found)
        return joined(lines);
    const Line setting{escapedKey(name) + '=' + value, end};
    if (lastOfSection) {
        Line &before = lines.lines[*lastOfSection];
        if (before.end.isEmpty())
            before.end = end;
        lines.lines.insert(lines.lines.begin() + static_cast<std::ptrdiff_t>(*lastOfSection) + 1,
                           setting);
        return joined(lines);
    }
    if (!lines.lines.empty()) {
        if (lines.lines.back().end.isEmpty())
            lines.lines.back().end = end;
        if (!lines.lines.back().text.trimmed().isEmpty())
            lines.lines.push_back({{}, end});
    }
    lines.lines.push_back({'[' + escapedKey(section) + ']', end});
    lines.lines.push_back(setting);
    return joined(lines);
}

} // namespace platform
