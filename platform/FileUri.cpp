#include "FileUri.h"
#include "NativeName.h"

namespace platform {

namespace {

// Bytes a URI path may hold as they are: the unreserved ones, the sub-delimiters, ':', '@' and
// the separator '/'. Everything else, '%' included, is percent-encoded.
bool isPlain(unsigned char byte)
{
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9'))
        return true;
    static const QByteArray kMarks("-._~!$&'()*+,;=:@/");
    return kMarks.contains(static_cast<char>(byte));
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A '%' not followed by two hex digits stands for itself, as lenient readers take it.
QByteArray percentDecoded(const QByteArray &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

} // namespace

QByteArray fileUri(const QString &path)
{
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray uri("file://");
    for (const char c : NativeName::encode(path)) {
        const auto byte = static_cast<unsigned char>(c);
        if (isPlain(byte)) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        }
    }
    return uri;
}

std::optional<QString> localPathOfUri(QByteArray uri)
{
    uri = uri.trimmed();
    if (!uri.toLower().startsWith("file:"))
        return std::nullopt;
    QByteArray rest = uri.mid(5);
    if (rest.startsWith("//")) {
        // An authority: empty or "localhost" is this machine (RFC 8089); any other host is not.
        rest = rest.mid(2);
        const qsizetype slash = rest.indexOf('/');
        const QByteArray host = slash < 0 ? rest : rest.left(slash);
        if (!host.isEmpty() && host.toLower() != "localhost")
            return std::nullopt;
        rest = slash < 0 ? QByteArray() : rest.mid(slash);
    }
    if (!rest.startsWith('/'))
        return std::nullopt;
    // A query or fragment is no part of a file's name; '?' and '#' in a name come encoded.
    for (const char mark : {'?', '#'}) {
        const qsizetype end = rest.indexOf(mark);
        if (end >= 0)
            rest = rest.left(end);
    }
    return NativeName::decode(percentDecoded(rest));
}

} // namespace platform
