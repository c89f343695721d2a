#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// file: URIs as the desktop's clipboard and drag lists carry them. A URI names a name's exact
// bytes: every byte that is not plain in a URI path is percent-encoded, so a name that is not
// UTF-8 (see NativeName) survives the round trip.
namespace platform {

// "file:///my%20data/a.txt" for "/my data/a.txt".
QByteArray fileUri(const QString &path);

// The local path a file: URI names: file:///p, file://localhost/p and file:/p, percent-decoded
// to bytes and then to a path. Nothing for another host, another scheme or a relative path.
std::optional<QString> localPathOfUri(QByteArray uri);

} // namespace platform
