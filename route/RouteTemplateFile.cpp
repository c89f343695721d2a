#include "RouteTemplateFile.h"
#include "RouteTemplate.h"

#include "core/AppError.h"
#include "core/Catalogue.h"
#include "core/FileSystem.h"
#include "platform/Prompt.h"

namespace route {

namespace {

QByteArray bytes(const QString &text)
{
    return text.toLatin1();
}

// The label centred in its column of width + 1 characters, or cut to the width.
QByteArray labelSegment(const QByteArray &label, int width)
{
    const int length = static_cast<int>(label.size());
    if (length > width)
        return label.left(width) + ' ';
    const int before = (width - length) / 2;
    return QByteArray(before, ' ') + label + QByteArray(width - before - length + 1, ' ');
}

QByteArray fieldLine(char letter, const TemplateField &f)
{
    QByteArray line(1, letter);
    if (!f.editable)
        line += 'X';
    return line + ' ' + bytes(f.width) + ' ' + bytes(f.label);
}

QByteArray displayLine(const TemplateDisplayRow &row)
{
    return bytes(row.field) + ' ' + bytes(row.line) + ' ' + bytes(row.start) + ' ' +
           (row.rightJustified ? "-" : "") + bytes(row.length);
}

} // namespace

std::array<QByteArray, 3> columnHeadings(const std::vector<TemplateField> &fields)
{
    std::array<QByteArray, 3> headings;
    auto &[labels, rules, samples] = headings;
    for (const TemplateField &f : fields) {
        const int width = numberValue(f.width);
        labels += labelSegment(bytes(f.label), width);
        rules += QByteArray(width, '-') + ' ';
        samples += QByteArray(width, sampleCharacter(fieldTypeOf(f.type))) + ' ';
    }
    return headings;
}

QByteArray FormatTemplate(const TemplateContents &contents)
{
    QList<QByteArray> lines;
    lines << "ROUTE DATABASE"
          << "VER= 1.00"
          << "RUN ID=" + bytes(contents.runId) << ""
          << "ROUTE FIELDS"
          << "------------";
    for (const TemplateField &f : contents.fields)
        lines << fieldLine(typeLetter(fieldTypeOf(f.type)), f);
    if (contents.comment.included)
        lines << "C " + bytes(contents.comment.width) + ' ' + bytes(contents.comment.label);

    lines << ""
          << "PICKLISTS"
          << "---------";
    for (const TemplatePickList &list : contents.pickLists) {
        lines << "LABEL=" + bytes(list.name);
        for (const QString &item : list.items)
            lines << bytes(item);
    }

    lines << ""
          << "DISPLAY"
          << "-------";
    for (const TemplateDisplayRow &row : contents.displayRows)
        lines << displayLine(row);
    const std::array<QByteArray, 3> headings = columnHeadings(contents.fields);
    lines << "" << headings[0] << headings[1] << headings[2] << ""
          << "END";

    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + "\r\n";
    return text;
}

QByteArray FormatTemplate(const RouteTemplate &routeTemplate)
{
    return FormatTemplate(routeTemplate.contents());
}

void WriteTemplateFile(const FileSystem &fileSystem, const QString &path, const QByteArray &text)
{
    // The stream replaces the old file only when it is closed complete; a stream dropped after
    // a failed write leaves the old file as it was.
    TextStream stream = fileSystem.CreateTextFile(path, true);
    stream.Write(text);
    stream.Close();
}

SaveResult SaveTemplate(RouteTemplate &routeTemplate, const FileSystem &fileSystem,
                        platform::Prompt &prompt, const QString &startFolder,
                        const std::function<void(const QString &)> &showFile,
                        const QString &fileName)
{
    if (!routeTemplate.CheckTemplate().passed)
        return SaveResult::CheckFailed;
    const QByteArray text = FormatTemplate(routeTemplate);

    platform::SaveFileRequest request;
    request.title = LoadText(Text::T1041_CreateNewFile);
    request.filter = LoadText(Text::T1112_TextFilesTxtTxt);
    request.startFolder = startFolder;
    request.fileName = fileName;
    request.overwritePrompt = true;
    const std::optional<QString> path = prompt.saveFile(request);
    if (!path || path->isEmpty())
        return SaveResult::Cancelled;

    try {
        WriteTemplateFile(fileSystem, *path, text);
    } catch (const AppError &error) {
        ShowError(LoadText(Text::T1302_SavingFile), error.error());
        return SaveResult::WriteFailed;
    }
    if (showFile)
        showFile(*path);
    return SaveResult::Saved;
}

} // namespace route
