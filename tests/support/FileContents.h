#pragma once

#include "platform/NativeName.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

// The bytes of the file at path (by its exact bytes, see NativeName); empty when it cannot be
// read.
inline QByteArray contentsOf(const QString &path)
{
    QByteArray bytes;
    const int fd = ::open(NativeName::encode(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}
