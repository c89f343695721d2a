#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class FileSystem;

namespace route {

// A route template the session ended on before it was saved (a logout, a shutdown, a kill) is
// written as a new file in the start-up folder, or else in the home folder, and noted, so the
// next start can say where it is. Nothing asks: nobody is left to answer.
std::optional<QString> keepUnsavedTemplate(const FileSystem &fileSystem, const QByteArray &text);

// The files kept since the last start that are still there; the note is cleared, so each is
// told once.
QStringList takeKeptTemplates(const FileSystem &fileSystem);

// Where the note is kept: the program's data folder.
QString keptTemplatesNote();

} // namespace route
