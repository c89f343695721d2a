#include "RouteFixtures.h"

#include "route/RouteFieldTypes.h"
#include "route/RouteTemplate.h"
#include "route/RouteTemplateFile.h"
#include "route/RouteTemplateReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace route;

namespace {

// How many inputs a test runs: its own count, or KZ_ROUTE_INPUTS for a longer run.
int inputCount(int usual)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("KZ_ROUTE_INPUTS", &ok);
    return ok && asked > 0 ? asked : usual;
}

// Builds random templates the wizard can save, through the same operations the user's typing
// and picking make: fields within the width total, single-use and Pick List limits, unique
// labels, lists of items and display rows that fit.
class TemplateMaker
{
public:
    explicit TemplateMaker(unsigned seed) : m_random(seed) {}

    void build(RouteTemplate &t)
    {
        m_labels.clear();
        t.setRunId(text(kNameCharacters, 1, 4));
        int budget = kMaxWidthTotal;
        const int tagWidth = number(1, 16);
        budget -= tagWidth;
        fillField(t, 0, tagTypeName(), widthText(tagWidth), label(), chance(4));
        const int slotCount = number(0, kSlotCount - 1);
        std::vector<FieldType> singleUse;
        int pickLists = 0;
        for (int slot = 1; slot <= slotCount; ++slot) {
            FieldType type = static_cast<FieldType>(number(0, 7));
            if (isSingleUse(type) &&
                std::find(singleUse.begin(), singleUse.end(), type) != singleUse.end())
                type = FieldType::String;
            if (type == FieldType::PickList && pickLists == kMaxPickListFields)
                type = FieldType::Number;
            if (isSingleUse(type))
                singleUse.push_back(type);
            pickLists += type == FieldType::PickList;
            const int width = number(1, std::max(1, std::min(60, budget - (slotCount - slot))));
            budget -= width;
            fillField(t, slot, slotTypeChoices().at(static_cast<int>(type)), widthText(width),
                      label(), chance(4));
        }
        if (chance(2)) {
            t.setCommentIncluded(true);
            t.setCommentWidth(widthText(number(1, 60)));
            t.leaveCommentWidth();
            if (chance(2))
                t.setCommentLabel(label());
            t.leaveCommentLabel();
        }
        fillPickLists(t, pickLists > 0);
        placeRows(t);
    }

private:
    static constexpr const char *kNameCharacters =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static constexpr const char *kItemCharacters =
        " .0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

    int number(int lowest, int highest)
    {
        return std::uniform_int_distribution<int>(lowest, highest)(m_random);
    }
    bool chance(int oneIn) { return number(1, oneIn) == 1; }
    QString text(const char *characters, int shortest, int longest)
    {
        const int last = static_cast<int>(std::strlen(characters)) - 1;
        QString result;
        for (int i = number(shortest, longest); i > 0; --i)
            result += QLatin1Char(characters[number(0, last)]);
        return result;
    }
    // Widths below 10 are sometimes typed with a leading 0.
    QString widthText(int width)
    {
        return width < 10 && chance(5) ? QStringLiteral("0%1").arg(width) : QString::number(width);
    }
    QString label()
    {
        QString next;
        do {
            next = text(kNameCharacters, 1, 12);
        } while (m_labels.contains(next) || next == QLatin1String("LeakSource") ||
                 next == QLatin1String("RepairMethod"));
        m_labels << next;
        return next;
    }

    void fillPickLists(RouteTemplate &t, bool fieldLists)
    {
        const int names = static_cast<int>(t.pickListNames().size());
        const int mustFill = fieldLists ? number(2, names - 1) : -1;
        for (int index = 0; index < names; ++index) {
            if (index != mustFill && !chance(3))
                continue;
            QStringList items;
            for (int i = number(1, kMaxItems); i > 0; --i)
                items << text(kItemCharacters, 1, 16);
            addItems(t, index, items);
        }
    }

    void placeRows(RouteTemplate &t)
    {
        std::vector<TemplateField> used = t.contents().fields;
        for (int row = 0; row < kDisplayRowCount; ++row) {
            if (!chance(2))
                continue;
            const TemplateField &f = used.at(number(0, static_cast<int>(used.size()) - 1));
            const int line = number(1, 3);
            const int start = number(1, kDisplayColumns);
            const int room = kCellCount - 1 - ((line - 1) * kDisplayColumns + start - 1) -
                             static_cast<int>(f.label.size());
            const int length = std::min(numberValue(f.width), room);
            if (length < 1)
                continue;
            placeField(t, row, f.label, QString::number(line), QString::number(start),
                       QString::number(number(1, length)), chance(2));
        }
    }

    std::mt19937 m_random;
    QStringList m_labels;
};

} // namespace

// Every template written, read and written again gives the same bytes, and reads back as it
// was; and taking it in marks nothing red.
TEST(RouteTemplateProperty, RandomTemplatesRoundTrip)
{
    YesPrompt prompt;
    const int count = inputCount(3000);
    for (int seed = 1; seed <= count; ++seed) {
        SCOPED_TRACE(seed);
        TemplateMaker maker(static_cast<unsigned>(seed));
        RouteTemplate written{prompt};
        maker.build(written);
        ASSERT_TRUE(written.CheckTemplate().passed);
        const QByteArray text = FormatTemplate(written);
        const ReadResult read = ReadTemplate(text);
        ASSERT_TRUE(read.contents)
            << read.failure.line << ": " << read.failure.expected.toStdString() << "\n"
            << text.toStdString();
        EXPECT_EQ(read.headingsDiffer, 0);
        ASSERT_TRUE(*read.contents == written.contents()) << text.toStdString();
        RouteTemplate opened{prompt};
        opened.load(*read.contents);
        ASSERT_EQ(FormatTemplate(opened), text);
        ASSERT_TRUE(opened.CheckTemplate().passed) << text.toStdString();
    }
}

namespace {

// One random change to a file: bytes flipped, put in or taken out, lines doubled, dropped or
// swapped, the file cut or a line made long.
QByteArray mutated(QByteArray text, std::mt19937 &random)
{
    const auto number = [&random](qsizetype lowest, qsizetype highest) {
        return std::uniform_int_distribution<qsizetype>(lowest, highest)(random);
    };
    const qsizetype at = text.isEmpty() ? 0 : number(0, text.size() - 1);
    switch (number(0, 7)) {
    case 0:
        if (!text.isEmpty())
            text[at] = static_cast<char>(number(0, 255));
        break;
    case 1:
        text.insert(at, static_cast<char>(number(0, 255)));
        break;
    case 2:
        text.remove(at, number(1, 8));
        break;
    case 3:
        text.truncate(at);
        break;
    case 4:
        text.insert(at, " \r\n0123456789-X"[number(0, 14)]);
        break;
    default: {
        QList<QByteArray> lines = text.split('\n');
        const qsizetype line = number(0, lines.size() - 1);
        const qsizetype other = number(0, lines.size() - 1);
        switch (number(0, 3)) {
        case 0:
            lines.insert(line, lines.at(other));
            break;
        case 1:
            lines.remove(line);
            break;
        case 2:
            lines.swapItemsAt(line, other);
            break;
        default:
            lines[line] += QByteArray(number(1, 500), 'x');
        }
        text = lines.join('\n');
    }
    }
    return text;
}

} // namespace

// Mutations of valid files never crash or hang the reader, and whatever reads writes a file that
// reads back to the same template.
TEST(RouteTemplateProperty, MutatedFilesReadOrAreRefused)
{
    YesPrompt prompt;
    std::vector<QByteArray> seeds = {workedExampleFile()};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        RouteTemplate t{prompt};
        TemplateMaker(seed).build(t);
        seeds.push_back(FormatTemplate(t));
    }
    std::mt19937 random(7);
    const int count = inputCount(20000);
    int read = 0;
    for (int input = 0; input < count; ++input) {
        QByteArray text = seeds.at(static_cast<std::size_t>(input) % seeds.size());
        for (int changes = std::uniform_int_distribution<int>(1, 4)(random); changes > 0; --changes)
            text = mutated(text, random);
        const ReadResult result = ReadTemplate(text);
        if (!result.contents) {
            EXPECT_FALSE(result.failure.expected.isEmpty());
            continue;
        }
        ++read;
        RouteTemplate opened{prompt};
        opened.load(*result.contents);
        if (!opened.CheckTemplate().passed)
            continue;
        const QByteArray again = FormatTemplate(opened);
        const ReadResult reread = ReadTemplate(again);
        ASSERT_TRUE(reread.contents) << text.toStdString();
        ASSERT_TRUE(*reread.contents == opened.contents()) << text.toStdString();
    }
    // Most mutations break the file; some must still read, or the loop tests only refusals.
    EXPECT_GT(read, count / 50);
    std::cout << count << " inputs, " << read << " read\n";
}
