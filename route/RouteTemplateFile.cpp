#include "RouteTemplateFile.h"
#include "RouteTemplate.h"

#include "app/core/AppError.h"
#include "app/core/Catalogue.h"
#include "app/core/FileSystem.h"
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

QByteArray fieldLine(char letter, const RouteField &f)
{
    QByteArray line(1, letter);
    if (!f.editable)
        line += 'X';
    return line + ' ' + bytes(f.width) + ' ' + bytes(f.label);
}

QByteArray displayLine(const DisplayEntry &entry)
{
    return bytes(entry.field) + ' ' + bytes(entry.line) + ' ' + bytes(entry.start) + ' ' +
           (entry.rightJustified ? "-" : "") + bytes(entry.length);
}

} // namespace

QByteArray FormatTemplate(const RouteTemplate &routeTemplate)
{
    QList<QByteArray> lines;
    QByteArray runId = bytes(routeTemplate.runId());
    if (!runId.isEmpty() && runId.size() < 4)
        runId = QByteArray(4 - runId.size(), '0') + runId;
    lines << "ROUTE DATABASE"
          << "VER= 1.00"
          << "RUN ID=" + runId << ""
          << "ROUTE FIELDS"
          << "------------";

    QByteArray labels, rules, samples;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const RouteField &f = routeTemplate.field(slot);
        if (!isUsedType(f.type))
            continue;
        const FieldType type = fieldTypeOf(f.type);
        lines << fieldLine(typeLetter(type), f);
        const int width = numberValue(f.width);
        labels += labelSegment(bytes(f.label), width);
        rules += QByteArray(width, '-') + ' ';
        samples += QByteArray(width, sampleCharacter(type)) + ' ';
    }
    if (routeTemplate.comment().included)
        lines << "C " + bytes(routeTemplate.comment().width) + ' ' +
                     bytes(routeTemplate.comment().label);

    lines << ""
          << "PICKLISTS"
          << "---------";
    const QStringList &names = routeTemplate.pickListNames();
    for (int store = 0; store < kItemStoreCount && store < names.size(); ++store) {
        if (routeTemplate.items(store).isEmpty())
            continue;
        lines << "LABEL=" + bytes(names.at(store));
        for (const QString &item : routeTemplate.items(store))
            lines << bytes(item);
    }

    lines << ""
          << "DISPLAY"
          << "-------";
    for (int row = 0; row < kDisplayRowCount; ++row) {
        if (routeTemplate.displayRow(row).hasField())
            lines << displayLine(routeTemplate.displayRow(row));
    }
    lines << "" << labels << rules << samples << ""
          << "END";

    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + "\r\n";
    return text;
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
                        const std::function<void(const QString &)> &showFile)
{
    if (!routeTemplate.CheckTemplate().passed)
        return SaveResult::CheckFailed;
    const QByteArray text = FormatTemplate(routeTemplate);

    platform::SaveFileRequest request;
    request.title = LoadText(Text::T1041_CreateNewFile);
    request.filter = LoadText(Text::T1112_TextFilesTxtTxt);
    request.startFolder = startFolder;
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
