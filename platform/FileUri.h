#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// file: URIs as the desktop's clipboard and drag lists carry them. A URI names the exact bytes
// of a path: every byte that is not a plain URI character is percent-encoded, so a name that is
// not UTF-8 (see NativeName) survives the trip to another program and back.
namespace platform {

// Which bytes a URI path keeps as they are: Plain, those a path may hold unescaped (the
// unreserved ones, the sub-delimiters, ':', '@' and '/'), as the file managers write file URIs;
// Strict, only the unreserved ones and '/', as gio writes a trash entry's original path.
enum class UriMarks { Plain, Strict };

// The bytes of a path as a URI path carries them: "my%20data/caf%C3%A9.txt".
QByteArray uriEscaped(const QByteArray &bytes, UriMarks marks);

// "file:///my%20data/caf%C3%A9.txt" for a path the program carries as a QString.
QByteArray fileUri(const QString &path);

// The local path a URI names: file:///p, file://localhost/p (RFC 8089) and file:/p; nothing for
// another scheme, another host, or a URI that names no absolute path.
std::optional<QString> localPathOfUri(const QByteArray &uri);

// The local paths of a text/uri-list (lines ended by CR LF or LF, "#" lines are comments), in
// order; URIs that name no local file are left out.
QStringList localPathsOfUriList(const QByteArray &list);

} // namespace platform
