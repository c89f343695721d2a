#include "NativeName.h"

namespace NativeName {

namespace {

constexpr char16_t EscapeBase = 0xDC80;
constexpr char16_t Replacement = 0xFFFD;

bool isEscape(QChar c)
{
    return c.unicode() >= EscapeBase && c.unicode() <= EscapeBase + 0x7F;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at bytes[at], or 0 when there is none: overlong
// forms, surrogates and code points past U+10FFFF are not UTF-8 and are escaped byte by byte.
int sequenceLength(const QByteArray &bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    int length = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    else
        return 0;
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(byte(i)))
            return 0;
    }
    const unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString path;
    path.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int length = sequenceLength(bytes, at);
        if (length == 0) {
            path += QChar(char16_t(EscapeBase + (static_cast<unsigned char>(bytes[at]) - 0x80)));
            ++at;
            continue;
        }
        // Plain ASCII runs are the common case; take them whole.
        qsizetype end = at + length;
        while (length == 1 && end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80)
            ++end;
        path += QString::fromUtf8(bytes.constData() + at, end - at);
        at = end;
    }
    return path;
}

QByteArray encode(const QString &path)
{
    if (!hasEscapes(path))
        return path.toUtf8();
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscape(path[i]))
            continue;
        bytes += QStringView(path).mid(runStart, i - runStart).toUtf8();
        bytes += static_cast<char>(path[i].unicode() - EscapeBase + 0x80);
        runStart = i + 1;
    }
    bytes += QStringView(path).mid(runStart).toUtf8();
    return bytes;
}

QString displayed(const QString &path)
{
    if (!hasEscapes(path))
        return path;
    QString shown = path;
    for (QChar &c : shown) {
        if (isEscape(c))
            c = QChar(Replacement);
    }
    return shown;
}

bool hasEscapes(const QString &path)
{
    for (const QChar c : path) {
        if (isEscape(c))
            return true;
    }
    return false;
}

} // namespace NativeName
