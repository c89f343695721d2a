#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class FileSystem;

namespace platform {
class Prompt;
}

namespace route {

class RouteTemplate;

// The route template file: the "ROUTE DATABASE" text the analyzer loads, 8-bit, CR LF lines.
QByteArray FormatTemplate(const RouteTemplate &routeTemplate);

// Replaces the file at path with text in one piece; throws AppError when it cannot.
void WriteTemplateFile(const FileSystem &fileSystem, const QString &path, const QByteArray &text);

enum class SaveResult {
    CheckFailed, // the wizard stays on the box the check named
    Cancelled,   // no file chosen: nothing written
    Saved,
    WriteFailed // reported; the wizard stays as it was
};

// What the Save button does up to closing the wizard: the checks, the save dialog (through the
// window's prompt) starting in startFolder, writing, and showFile with the new file's path. The
// caller closes the wizard after Cancelled and Saved.
SaveResult SaveTemplate(RouteTemplate &routeTemplate, const FileSystem &fileSystem,
                        platform::Prompt &prompt, const QString &startFolder,
                        const std::function<void(const QString &)> &showFile);

} // namespace route
