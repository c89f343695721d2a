#include "FileUri.h"
#include "NativeName.h"

namespace platform {

namespace {

// The unreserved bytes of RFC 3986 and the separator '/': never escaped.
bool isUnreservedOrSlash(unsigned char byte)
{
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9'))
        return true;
    return QByteArray("-._~/").contains(static_cast<char>(byte));
}

// Left as they are in a file URI: what a URI path may hold without escaping (the unreserved
// bytes, the sub-delimiters, ':', '@' and '/'), as the desktop's own file managers write them.
bool isPlainUriByte(unsigned char byte)
{
    return isUnreservedOrSlash(byte) ||
           QByteArray("!$&'()*+,;=:@").contains(static_cast<char>(byte));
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

// The bytes percent-encoded in text; a '%' not followed by two hex digits stands for itself.
QByteArray percentDecoded(const QByteArray &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
            continue;
        }
        bytes += text[i];
    }
    return bytes;
}

} // namespace

QByteArray uriEscaped(const QByteArray &bytes, UriMarks marks)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray escaped;
    escaped.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (marks == UriMarks::Plain ? isPlainUriByte(byte) : isUnreservedOrSlash(byte)) {
            escaped += c;
            continue;
        }
        escaped += '%';
        escaped += hex[byte >> 4];
        escaped += hex[byte & 0x0F];
    }
    return escaped;
}

QByteArray fileUri(const QString &path)
{
    return "file://" + uriEscaped(NativeName::encode(path), UriMarks::Plain);
}

std::optional<QString> localPathOfUri(const QByteArray &uri)
{
    const QByteArray scheme("file:");
    if (!uri.left(scheme.size()).toLower().startsWith(scheme))
        return std::nullopt;
    QByteArray rest = uri.mid(scheme.size());
    // A query or a fragment is no part of the path; a '?' or '#' in a name is escaped.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == '?' || rest[i] == '#') {
            rest.truncate(i);
            break;
        }
    }
    if (rest.startsWith("//")) {
        const qsizetype slash = rest.indexOf('/', 2);
        if (slash < 0)
            return std::nullopt;
        const QByteArray host = rest.mid(2, slash - 2).toLower();
        if (!host.isEmpty() && host != "localhost")
            return std::nullopt;
        rest = rest.mid(slash);
    }
    const QByteArray path = percentDecoded(rest);
    if (!path.startsWith('/') || path.contains('\0'))
        return std::nullopt;
    return NativeName::decode(path);
}

QStringList localPathsOfUriList(const QByteArray &list)
{
    QStringList paths;
    for (QByteArray line : list.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (const std::optional<QString> path = localPathOfUri(line))
            paths.append(*path);
    }
    return paths;
}

} // namespace platform
