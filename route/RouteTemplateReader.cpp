#include "RouteTemplateReader.h"
#include "RouteTemplateFile.h"

#include "core/Catalogue.h"
#include "core/FileSystem.h"
#include "core/Paths.h"
#include "platform/NativeName.h"

#include <filesystem>
#include <system_error>

namespace route {

namespace {

constexpr int kShownLength = 60; // of a line in the box
constexpr qsizetype kMaxRunId = 4;
constexpr qsizetype kMaxLabel = 12;
constexpr qsizetype kMaxItem = 16;

bool isDigits(const QByteArray &text, qsizetype longest)
{
    if (text.isEmpty() || text.size() > longest)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

QString typeNameOf(char letter)
{
    switch (letter) {
    case 'S':
        return slotTypeChoices().at(static_cast<int>(FieldType::String));
    case 'P':
        return slotTypeChoices().at(static_cast<int>(FieldType::PickList));
    case 'N':
        return slotTypeChoices().at(static_cast<int>(FieldType::Number));
    case 'H':
        return slotTypeChoices().at(static_cast<int>(FieldType::HiddenKey));
    case 'L':
        return slotTypeChoices().at(static_cast<int>(FieldType::LeakRate));
    case 'D':
        return slotTypeChoices().at(static_cast<int>(FieldType::DeadBandRate));
    case 'R':
        return slotTypeChoices().at(static_cast<int>(FieldType::ResponseFactor));
    default:
        return {};
    }
}

QList<QByteArray> splitLines(const QByteArray &text)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        QByteArray line = text.mid(from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
        from = end + 1;
    }
    return lines;
}

// One pass over the lines, section by section; the first line that does not fit throws.
class Parser
{
public:
    explicit Parser(const QByteArray &text) : m_lines(splitLines(text)) {}

    ReadResult run();

private:
    [[noreturn]] void fail(const QString &expected) const;
    QByteArray take(const QString &expected);
    void expectLine(const QByteArray &exact);
    void readHead();
    void readFields();
    TemplateField readField(const QByteArray &line, bool tag) const;
    void readComment(const QByteArray &line);
    void readPickLists();
    void readDisplayRows();
    TemplateDisplayRow readDisplayRow(const QByteArray &line) const;
    void readEnd();

    QList<QByteArray> m_lines;
    qsizetype m_next = 0; // the line to take next
    TemplateContents m_contents;
    int m_headingsDiffer = 0;
};

void Parser::fail(const QString &expected) const
{
    // The line taken last, or the end of the file when every line has been taken.
    const qsizetype index = m_next - 1;
    ReadFailure failure;
    failure.line = static_cast<int>(m_next);
    failure.expected = expected;
    failure.endOfFile = index >= m_lines.size();
    if (!failure.endOfFile)
        failure.text = m_lines.at(index).left(kShownLength + 1);
    throw failure;
}

QByteArray Parser::take(const QString &expected)
{
    ++m_next;
    if (m_next > m_lines.size())
        fail(expected);
    const QByteArray &line = m_lines.at(m_next - 1);
    if (line.size() > kMaxLineLength)
        fail(LoadText(Text::T1526_ALineOfAt).arg(kMaxLineLength));
    return line;
}

void Parser::expectLine(const QByteArray &exact)
{
    const QString expected = exact.isEmpty()
                                 ? LoadText(Text::T1513_AnEmptyLine)
                                 : LoadText(Text::T1511_TheLine).arg(QString::fromLatin1(exact));
    if (take(expected) != exact)
        fail(expected);
}

ReadResult Parser::run()
{
    ReadResult result;
    try {
        readHead();
        readFields();
        readPickLists();
        readDisplayRows();
        readEnd();
    } catch (const ReadFailure &failure) {
        result.failure = failure;
        return result;
    }
    result.contents = m_contents;
    result.headingsDiffer = m_headingsDiffer;
    return result;
}

void Parser::readHead()
{
    const QString first = LoadText(Text::T1510_ROUTEDATABASETheFirst);
    if (take(first) != "ROUTE DATABASE")
        fail(first);
    expectLine("VER= 1.00");
    const QString runIdLine = LoadText(Text::T1512_RUNIDAndA);
    const QByteArray line = take(runIdLine);
    static const QByteArray kRunId = "RUN ID=";
    if (!line.startsWith(kRunId) || line.size() > kRunId.size() + kMaxRunId)
        fail(runIdLine);
    m_contents.runId = QString::fromLatin1(line.mid(kRunId.size()));
    expectLine("");
    expectLine("ROUTE FIELDS");
    expectLine("------------");
}

// "T", "S", ... with "X" after it when not editable, a blank, the width, a blank, the label.
TemplateField Parser::readField(const QByteArray &line, bool tag) const
{
    const QString format = LoadText(tag ? Text::T1514_TheTagFieldT : Text::T1515_ARouteFieldS);
    const qsizetype firstBlank = line.indexOf(' ');
    const qsizetype secondBlank = firstBlank < 0 ? -1 : line.indexOf(' ', firstBlank + 1);
    if (secondBlank < 0)
        fail(format);
    const QByteArray head = line.left(firstBlank);
    const QString type = tag ? (head.startsWith('T') ? tagTypeName() : QString())
                             : typeNameOf(head.isEmpty() ? '\0' : head.at(0));
    if (type.isEmpty() || head.size() > 2 || (head.size() == 2 && head.at(1) != 'X'))
        fail(format);
    const QByteArray width = line.mid(firstBlank + 1, secondBlank - firstBlank - 1);
    if (!isDigits(width, 2))
        fail(LoadText(Text::T1516_AWidthOfOr));
    const QByteArray label = line.mid(secondBlank + 1);
    if (label.size() > kMaxLabel)
        fail(LoadText(Text::T1517_ALabelOfAt));
    return {type, QString::fromLatin1(width), QString::fromLatin1(label), head.size() == 1};
}

void Parser::readComment(const QByteArray &line)
{
    const qsizetype secondBlank = line.indexOf(' ', 2);
    if (line.size() < 2 || line.at(1) != ' ' || secondBlank < 0)
        fail(LoadText(Text::T1515_ARouteFieldS));
    const QByteArray width = line.mid(2, secondBlank - 2);
    if (!isDigits(width, 2))
        fail(LoadText(Text::T1516_AWidthOfOr));
    const QByteArray label = line.mid(secondBlank + 1);
    if (label.size() > kMaxLabel)
        fail(LoadText(Text::T1517_ALabelOfAt));
    m_contents.comment = {true, QString::fromLatin1(width), QString::fromLatin1(label)};
}

void Parser::readFields()
{
    m_contents.fields.push_back(readField(take(LoadText(Text::T1514_TheTagFieldT)), true));
    int pickListFields = 0;
    for (;;) {
        const QByteArray line = take(LoadText(Text::T1515_ARouteFieldS));
        if (line.isEmpty())
            break;
        // The comment comes last.
        if (m_contents.comment.included)
            fail(LoadText(Text::T1513_AnEmptyLine));
        if (line.startsWith('C')) {
            readComment(line);
            continue;
        }
        if (m_contents.fields.size() == kSlotCount)
            fail(LoadText(Text::T1518_NoMoreThanRoute));
        const TemplateField field = readField(line, false);
        if (fieldTypeOf(field.type) == FieldType::PickList && ++pickListFields > kMaxPickListFields)
            fail(LoadText(Text::T1519_NoMoreThanPick));
        m_contents.fields.push_back(field);
    }
}

// Each list is named by "LABEL=" and goes to the first pick list of that name not yet read.
void Parser::readPickLists()
{
    expectLine("PICKLISTS");
    expectLine("---------");
    const QStringList names = pickListNamesOf(m_contents.fields);
    std::vector<bool> read(static_cast<std::size_t>(names.size()), false);
    const QString heading = LoadText(Text::T1520_LABELAndTheName);
    static const QByteArray kLabel = "LABEL=";
    for (;;) {
        const QByteArray line = take(heading);
        if (line.isEmpty())
            break;
        if (line.startsWith(kLabel)) {
            const QString name = QString::fromLatin1(line.mid(kLabel.size()));
            qsizetype position = 0;
            while (position < names.size() && (read[position] || names.at(position) != name))
                ++position;
            if (position == names.size())
                fail(heading);
            read[position] = true;
            m_contents.pickLists.push_back({name, {}});
            continue;
        }
        if (m_contents.pickLists.empty())
            fail(heading);
        if (line.size() > kMaxItem)
            fail(LoadText(Text::T1521_APickListItem));
        QStringList &items = m_contents.pickLists.back().items;
        if (items.size() == kMaxItems)
            fail(LoadText(Text::T1522_NoMoreThanItems));
        items << QString::fromLatin1(line);
    }
}

// The field, a blank, the line, a blank, the start column, a blank, the length after a "-" when
// the row is right-justified. The numbers are taken from the right, so a label may hold blanks.
TemplateDisplayRow Parser::readDisplayRow(const QByteArray &line) const
{
    const QString format = LoadText(Text::T1523_ADisplayRowA);
    const qsizetype beforeLength = line.lastIndexOf(' ');
    const qsizetype beforeStart = beforeLength > 0 ? line.lastIndexOf(' ', beforeLength - 1) : -1;
    const qsizetype beforeLine = beforeStart > 0 ? line.lastIndexOf(' ', beforeStart - 1) : -1;
    if (beforeLine <= 0)
        fail(format);
    TemplateDisplayRow row;
    const QByteArray lineText = line.mid(beforeLine + 1, beforeStart - beforeLine - 1);
    const QByteArray start = line.mid(beforeStart + 1, beforeLength - beforeStart - 1);
    QByteArray length = line.mid(beforeLength + 1);
    row.rightJustified = length.startsWith('-');
    if (row.rightJustified)
        length.remove(0, 1);
    if (!isDigits(lineText, 1) || !isDigits(start, 2) || !isDigits(length, 2))
        fail(format);
    row.field = QString::fromLatin1(line.left(beforeLine));
    const bool named = std::any_of(m_contents.fields.begin(), m_contents.fields.end(),
                                   [&row](const TemplateField &f) { return f.label == row.field; });
    if (!named)
        fail(LoadText(Text::T1524_TheLabelOfA));
    row.line = QString::fromLatin1(lineText);
    row.start = QString::fromLatin1(start);
    row.length = QString::fromLatin1(length);
    return row;
}

void Parser::readDisplayRows()
{
    expectLine("DISPLAY");
    expectLine("-------");
    for (;;) {
        const QByteArray line = take(LoadText(Text::T1523_ADisplayRowA));
        if (line.isEmpty())
            break;
        if (m_contents.displayRows.size() == kDisplayRowCount)
            fail(LoadText(Text::T1525_NoMoreThanDisplay));
        m_contents.displayRows.push_back(readDisplayRow(line));
    }
}

// The column headings follow from the fields; a file whose headings were changed by hand still
// reads, and saving writes them as the fields give them.
void Parser::readEnd()
{
    const std::array<QByteArray, 3> headings = columnHeadings(m_contents.fields);
    for (const QByteArray &heading : headings) {
        if (take(LoadText(Text::T1511_TheLine).arg(QString::fromLatin1(heading))) != heading &&
            m_headingsDiffer == 0)
            m_headingsDiffer = static_cast<int>(m_next);
    }
    expectLine("");
    expectLine("END");
    // Empty lines an editor may have added after the end are no harm.
    const QString nothing = LoadText(Text::T1527_NothingAfterEND);
    while (m_next < m_lines.size()) {
        if (!take(nothing).isEmpty())
            fail(nothing);
    }
}

ReadResult refused(const QString &expected)
{
    ReadResult result;
    result.failure.expected = expected;
    return result;
}

} // namespace

ReadResult ReadTemplate(const QByteArray &text)
{
    return Parser(text).run();
}

ReadResult ReadTemplateFile(const FileSystem &fileSystem, const QString &path)
{
    // Opening a pipe or a device could wait for ever; a folder is refused by the opening.
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(NativeName::encode(path).toStdString(), error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status))
        return refused(LoadText(Text::T1529_AFileNotA));

    TextStream stream = fileSystem.OpenTextFile(path);
    const auto tooLarge = [](qint64 size) {
        return refused(LoadText(Text::T1528_AFileOfAt).arg(kMaxTemplateFileSize).arg(size));
    };
    if (stream.Size() > kMaxTemplateFileSize)
        return tooLarge(stream.Size());
    const QByteArray text =
        stream.AtEndOfStream() ? QByteArray() : stream.Read(kMaxTemplateFileSize + 1);
    if (text.size() > kMaxTemplateFileSize)
        return tooLarge(text.size());
    return ReadTemplate(text);
}

QString describeFailure(const QString &path, const ReadFailure &failure)
{
    const QString newLine = QStringLiteral("\r\n");
    QString text = LoadText(Text::T1503_ThisFileCanNot) + newLine + ShownName(path) + newLine;
    if (failure.line > 0) {
        text += newLine + LoadText(Text::T1504_Line).arg(failure.line) + QLatin1Char(' ');
        if (failure.endOfFile) {
            text += LoadText(Text::T1506_TheEndOfThe);
        } else {
            // Latin-1 as the file is written; control bytes would garble the box.
            for (const char byte : failure.text.left(kShownLength)) {
                const QChar c = QLatin1Char(byte);
                text += c.isPrint() ? c : QChar(QChar::ReplacementCharacter);
            }
            if (failure.text.size() > kShownLength)
                text += QStringLiteral("...");
        }
    }
    return text + newLine + LoadText(Text::T1505_Expected) + QLatin1Char(' ') + failure.expected;
}

} // namespace route
