#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class FileSystem;

namespace platform {
class Prompt;
}

namespace route {

class RouteTemplate;
struct TemplateContents;
struct TemplateField;

// The route template file: the "ROUTE DATABASE" text the analyzer loads, 8-bit, CR LF lines.
QByteArray FormatTemplate(const RouteTemplate &routeTemplate);
QByteArray FormatTemplate(const TemplateContents &contents);

// The label, rule and sample lines under the display rows: each field in a column of its
// width and one blank.
std::array<QByteArray, 3> columnHeadings(const std::vector<TemplateField> &fields);

// Replaces the file at path with text in one piece; throws AppError when it cannot.
void WriteTemplateFile(const FileSystem &fileSystem, const QString &path, const QByteArray &text);

enum class SaveResult {
    CheckFailed, // the wizard stays on the box the check named
    Cancelled,   // no file chosen: nothing written
    Saved,
    WriteFailed // reported; the wizard stays as it was
};

// What the Save button does up to closing the wizard: the checks, the save dialog (through the
// window's prompt) starting in startFolder with fileName proposed, writing, and showFile with
// the new file's path. The caller closes the wizard after Cancelled and Saved.
SaveResult SaveTemplate(RouteTemplate &routeTemplate, const FileSystem &fileSystem,
                        platform::Prompt &prompt, const QString &startFolder,
                        const std::function<void(const QString &)> &showFile,
                        const QString &fileName = {});

} // namespace route
