#include "RouteFixtures.h"
#include "support/ScriptedPrompt.h"

#include "core/Catalogue.h"
#include "core/FileSystem.h"
#include "route/RouteTemplate.h"
#include "route/RouteTemplateFile.h"
#include "support/FileContents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace route;
using platform::Answer;

namespace {

QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // after the last CR LF
    for (QByteArray &line : lines)
        line.chop(1);
    return lines;
}

// Tag and one used field with the given width and label, nothing on the display.
RouteTemplate *minimalTemplate(RouteTemplate &t, const QString &width, const QString &label)
{
    t.setRunId(QStringLiteral("ABCD"));
    fillField(t, 0, QStringLiteral("Tag"), QStringLiteral("1"), QStringLiteral("T"));
    fillField(t, 1, QStringLiteral("String"), width, label);
    return &t;
}

} // namespace

TEST(FormatTemplate, WorkedExampleByteForByte)
{
    RouteTemplate t{platform::prompt()};
    buildWorkedExample(t);
    const QByteArray text = FormatTemplate(t);
    EXPECT_EQ(text, workedExampleFile());
    EXPECT_EQ(text.size(), 366);
    EXPECT_EQ(text.count("\r\n"), 32);
    EXPECT_EQ(text.count('\n'), 32);
    EXPECT_TRUE(text.endsWith("END\r\n"));
}

TEST(FormatTemplate, RunIdIsPaddedToFourCharacters)
{
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {"7", "RUN ID=0007"}, {"AB1", "RUN ID=0AB1"}, {"WXYZ", "RUN ID=WXYZ"}};
    for (const auto &[runId, line] : cases) {
        RouteTemplate t{platform::prompt()};
        t.setRunId(runId);
        EXPECT_EQ(linesOf(FormatTemplate(t)).at(2), line);
    }
}

TEST(FormatTemplate, LabelIsCentredOrCutToItsColumn)
{
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {"3", "Sen "}, {"5", "Sense "}, {"6", "Sense  "}, {"8", " Sense   "}};
    for (const auto &[width, segment] : cases) {
        SCOPED_TRACE(width.toStdString());
        RouteTemplate t{platform::prompt()};
        minimalTemplate(t, width, QStringLiteral("Sense"));
        const QList<QByteArray> lines = linesOf(FormatTemplate(t));
        const qsizetype labelLine = lines.size() - 5;
        EXPECT_EQ(lines.at(labelLine), "T " + segment);
        EXPECT_EQ(lines.at(labelLine + 1).size(), lines.at(labelLine).size());
        EXPECT_EQ(lines.at(labelLine + 2).size(), lines.at(labelLine).size());
    }
}

TEST(FormatTemplate, EmptySectionsKeepTheirHeadings)
{
    RouteTemplate t{platform::prompt()};
    minimalTemplate(t, QStringLiteral("4"), QStringLiteral("Area"));
    fillField(t, 2, QStringLiteral("None"), QStringLiteral("9"), QStringLiteral("Spare"));
    fillField(t, 3, QStringLiteral("Pick List"), QStringLiteral("2"), QStringLiteral("Unit"));
    fillField(t, 4, QStringLiteral("Pick List"), QStringLiteral("2"), QStringLiteral("Kind"));
    addItems(t, 3, {QStringLiteral("K1")});
    t.chooseDisplayField(0, QStringLiteral("[None]"));
    const QList<QByteArray> expected = {"ROUTE DATABASE",
                                        "VER= 1.00",
                                        "RUN ID=ABCD",
                                        "",
                                        "ROUTE FIELDS",
                                        "------------",
                                        "T 1 T",
                                        "S 4 Area",
                                        "P 2 Unit",
                                        "P 2 Kind",
                                        "",
                                        "PICKLISTS",
                                        "---------",
                                        "LABEL=Kind",
                                        "K1",
                                        "",
                                        "DISPLAY",
                                        "-------",
                                        "",
                                        "T Area Un Ki ",
                                        "- ---- -- -- ",
                                        "X XXXX XX XX ",
                                        "",
                                        "END"};
    EXPECT_EQ(linesOf(FormatTemplate(t)), expected);
}

TEST(FormatTemplate, NumbersAreWrittenAsTyped)
{
    RouteTemplate t{platform::prompt()};
    minimalTemplate(t, QStringLiteral("08"), QStringLiteral("Code"));
    t.chooseType(1, QStringLiteral("Number"));
    const QList<QByteArray> lines = linesOf(FormatTemplate(t));
    EXPECT_EQ(lines.at(7), "N 08 Code");
    EXPECT_EQ(lines.at(lines.size() - 3), "X 00000000 ");
}

class SaveTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        buildWorkedExample(m_template);
    }

    SaveResult save()
    {
        return SaveTemplate(m_template, m_fileSystem, m_prompt, m_folder.path(),
                            [this](const QString &path) { m_shown << path; });
    }

    QTemporaryDir m_folder;
    FileSystem m_fileSystem;
    ScriptedPrompt m_prompt;
    RouteTemplate m_template{m_prompt};
    QStringList m_shown;
};

TEST_F(SaveTemplateTest, WritesTheFileAndShowsIt)
{
    const QString path = m_folder.filePath(QStringLiteral("route.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(1000, 'x')); // replaced entirely
    old.close();

    m_prompt.chooseFile(path);
    EXPECT_EQ(save(), SaveResult::Saved);
    ASSERT_EQ(m_prompt.saves.size(), 1u);
    const platform::SaveFileRequest &request = m_prompt.saves[0];
    EXPECT_EQ(request.title, LoadText(Text::T1041_CreateNewFile));
    EXPECT_EQ(request.filter, LoadText(Text::T1112_TextFilesTxtTxt));
    EXPECT_EQ(request.startFolder, m_folder.path());
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_EQ(contentsOf(path), workedExampleFile());
    EXPECT_EQ(m_shown, QStringList{path});
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(SaveTemplateTest, CancelWritesNothing)
{
    m_prompt.chooseFile(std::nullopt);
    EXPECT_EQ(save(), SaveResult::Cancelled);
    EXPECT_TRUE(QDir(m_folder.path()).isEmpty());
    EXPECT_TRUE(m_shown.isEmpty());
}

TEST_F(SaveTemplateTest, FailedCheckShowsNoDialog)
{
    m_template.setRunId(QString());
    EXPECT_EQ(save(), SaveResult::CheckFailed);
    EXPECT_TRUE(m_prompt.saves.empty());
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text, LoadText(Text::T1288_TheRunIDMust));
}

// A folder that does not exist, and a name that is a folder: neither can take the file.
TEST_F(SaveTemplateTest, WriteFailureIsReportedAndChangesNothing)
{
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("taken")));
    for (const QString &name : {QStringLiteral("missing/route.txt"), QStringLiteral("taken")}) {
        SCOPED_TRACE(name.toStdString());
        m_prompt.messages.clear();
        const QString path = m_folder.filePath(name);
        m_prompt.chooseFile(path);
        EXPECT_EQ(save(), SaveResult::WriteFailed);
        ASSERT_EQ(m_prompt.messages.size(), 1u);
        EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::Warning);
        EXPECT_TRUE(m_prompt.messages[0].title.endsWith(LoadText(Text::T1302_SavingFile)));
        EXPECT_FALSE(QFileInfo(path).isFile());
        EXPECT_TRUE(m_shown.isEmpty());
        EXPECT_EQ(FormatTemplate(m_template), workedExampleFile());
    }
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"taken"});
}
