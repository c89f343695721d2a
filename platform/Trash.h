#pragma once

#include <QByteArray>
#include <QString>

// The desktop's trash, laid out as the freedesktop.org Trash specification says, so the file
// managers, gio and trash-cli list the items we trash and restore them to their exact names.
// An item goes to the trash of its own volume: the home trash ($XDG_DATA_HOME/Trash) when it lies
// on the volume of the user's data folder, else the volume's $topdir/.Trash/$uid (an
// administrator's shared .Trash, sticky and no link) or $topdir/.Trash-$uid.
namespace platform {

// Moves the file, folder or link at path into the trash: first its info file (created new,
// holding the URL-escaped original path and the deletion date), then the item itself by a
// rename. False when it could not; the item is then where it was and no info file is left.
bool moveToTrash(const QString &path);

// The trash that takes the items of the volume whose top folder is topdir, made if need be;
// "" when neither of the volume's trash folders can be used.
QByteArray volumeTrash(const QByteArray &topdir);

} // namespace platform
