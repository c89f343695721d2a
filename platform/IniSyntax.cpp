#include "IniSyntax.h"

#include <QList>
#include <QStringDecoder>

namespace platform {

namespace {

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
    if (line.isEmpty() || line.startsWith(';'))
        return isUtf8Text(raw);
    return isUtf8Text(raw) && (line.startsWith('[') ? isSection(line) : isSetting(line));
}

} // namespace

IniProblem firstUnreadableLine(const QByteArray &content)
{
    int number = 0;
    for (QByteArray line : content.split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (!isReadable(line))
            return {number, line};
    }
    return {};
}

} // namespace platform
