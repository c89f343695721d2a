#include "app/Help.h"
#include "app/Catalogue.h"
#include "platform/HelpViewer.h"
#include "support/FakePrograms.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::MessageIcon;

namespace {

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ITSF");
}

// Two folders to look in, the first empty; the help file's folder has blanks, quotes and a
// '$' in its name, which must reach the viewer as one argument.
class HelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(programFolder()));
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
    }

    QString programFolder() const { return m_root.filePath(QStringLiteral("bin")); }
    QString dataFolder() const { return m_root.filePath(QStringLiteral("share/it's \"$HOME\"")); }
    QString dataHelpFile() const { return dataFolder() + QStringLiteral("/ZM.chm"); }

    void initWithHelpFile()
    {
        touch(dataHelpFile());
        Help::Init({programFolder(), dataFolder()});
        ASSERT_EQ(Help::HelpFile(), dataHelpFile());
    }

    QTemporaryDir m_root;
    ScriptedPrompt m_prompt;
};

TEST_F(HelpTest, FirstHelpFileFoundIsKeptWithoutAMessage)
{
    touch(programFolder() + QStringLiteral("/ZM.chm"));
    touch(dataHelpFile());
    Help::Init({programFolder(), dataFolder()});
    EXPECT_EQ(Help::HelpFile(), programFolder() + QStringLiteral("/ZM.chm"));
    EXPECT_TRUE(m_prompt.messages.empty());

    QFile::remove(programFolder() + QStringLiteral("/ZM.chm"));
    Help::Init({programFolder(), dataFolder()});
    EXPECT_EQ(Help::HelpFile(), dataHelpFile()) << "the installed data folder is looked in next";
}

TEST_F(HelpTest, MissingHelpFileIsReportedAndTheMenuSaysThereIsNoHelp)
{
    Help::Init({programFolder(), dataFolder()});
    EXPECT_TRUE(Help::HelpFile().isEmpty());
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(m_prompt.messages[0].text, LoadText(1204) + QLatin1Char(' ') + programFolder() +
                                             QStringLiteral("/ZM.chm\r\n") + dataHelpFile());

    Help::ShowFromMenu(Help::kMainWindowContext, Help::HH_HELP_CONTEXT, QStringLiteral("Main"));
    ASSERT_EQ(m_prompt.messages.size(), 2u);
    EXPECT_EQ(m_prompt.messages[1].icon, MessageIcon::Information);
    EXPECT_EQ(m_prompt.messages[1].text, LoadText(1111));
    EXPECT_EQ(m_prompt.messages[1].title, QStringLiteral("Main"));

    EXPECT_FALSE(Help::Show(Help::kRouteWizardContext, Help::HH_HELP_CONTEXT));
    ASSERT_EQ(m_prompt.messages.size(), 3u);
    EXPECT_EQ(m_prompt.messages[2].icon, MessageIcon::Critical);
    EXPECT_EQ(m_prompt.messages[2].text, LoadText(1206));
}

TEST_F(HelpTest, HelpFileNameThatIsNoFileIsAnInvalidPath)
{
    ASSERT_TRUE(QDir().mkpath(programFolder() + QStringLiteral("/ZM.chm")));
    Help::Init({programFolder(), dataFolder()});
    EXPECT_TRUE(Help::HelpFile().isEmpty());
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text,
              LoadText(1205) + QLatin1Char(' ') + programFolder() + QStringLiteral("/ZM.chm"));
}

TEST(HelpViewerCommand, EachViewerGetsItsArgumentList)
{
    const QString file = QStringLiteral("/opt/kz/ZM.chm");
    const struct
    {
        const char *viewer = nullptr;
        std::optional<int> context;
        QStringList arguments;
    } cases[] = {
        {"/usr/bin/xchm", 4, {QStringLiteral("--contextid"), QStringLiteral("4"), file}},
        {"/usr/bin/xchm", std::nullopt, {file}},
        {"/usr/bin/kchmviewer", 1, {file}},
        {"/usr/bin/xdg-open", 1, {file}},
    };
    for (const auto &test : cases) {
        const platform::ProgramCommand command =
            platform::helpViewerCommand(QLatin1String(test.viewer), file, test.context);
        EXPECT_EQ(command.program, QLatin1String(test.viewer));
        EXPECT_EQ(command.arguments, test.arguments) << test.viewer;
    }
    // A relative help file could read as an option; the viewer always gets an absolute path.
    const platform::ProgramCommand relative = platform::helpViewerCommand(
        QStringLiteral("/usr/bin/xdg-open"), QStringLiteral("-x.chm"), std::nullopt);
    EXPECT_EQ(relative.arguments, QStringList{QDir::current().absoluteFilePath("-x.chm")});
}

TEST_F(HelpTest, ContextReachesTheFirstViewerInstalled)
{
    initWithHelpFile();
    FakePrograms programs;
    programs.add(QStringLiteral("xchm"));
    programs.add(QStringLiteral("xdg-open"));
    EXPECT_TRUE(Help::Show(Help::kRouteWizardContext, Help::HH_HELP_CONTEXT));
    EXPECT_EQ(programs.arguments(QStringLiteral("xchm")),
              (QStringList{QStringLiteral("--contextid"), QStringLiteral("4"), dataHelpFile()}));
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(HelpTest, IndexOpensTheFileInTheNextViewerWhenXchmIsMissing)
{
    initWithHelpFile();
    FakePrograms programs;
    programs.add(QStringLiteral("kchmviewer"));
    programs.add(QStringLiteral("xdg-open"));
    Help::ShowFromMenu(0, Help::HH_DISPLAY_INDEX, QStringLiteral("Main"));
    EXPECT_EQ(programs.arguments(QStringLiteral("kchmviewer")), QStringList{dataHelpFile()});
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(HelpTest, DesktopProgramOpensTheFileWhenNoChmViewerIsInstalled)
{
    initWithHelpFile();
    FakePrograms programs;
    programs.add(QStringLiteral("xdg-mime"), "chm-reader.desktop");
    programs.add(QStringLiteral("xdg-open"));
    EXPECT_TRUE(Help::Show(Help::kMainWindowContext, Help::HH_HELP_CONTEXT));
    EXPECT_EQ(programs.arguments(QStringLiteral("xdg-mime")),
              (QStringList{QStringLiteral("query"), QStringLiteral("default"),
                           QStringLiteral("application/vnd.ms-htmlhelp")}));
    EXPECT_EQ(programs.arguments(QStringLiteral("xdg-open")), QStringList{dataHelpFile()});
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(HelpTest, NoViewerOrOneThatCannotStartIsReported)
{
    initWithHelpFile();
    FakePrograms programs;
    EXPECT_FALSE(Help::Show(0, Help::HH_DISPLAY_TOC));
    // xdg-open without a program for the file's type would fail where the user cannot see it.
    programs.add(QStringLiteral("xdg-open"));
    programs.add(QStringLiteral("xdg-mime"));
    EXPECT_FALSE(Help::Show(0, Help::HH_DISPLAY_TOC));
    ASSERT_EQ(m_prompt.messages.size(), 2u);
    for (const platform::MessageRequest &message : m_prompt.messages) {
        EXPECT_EQ(message.icon, MessageIcon::Critical);
        EXPECT_EQ(message.text, LoadText(1380));
    }

    programs.addBroken(QStringLiteral("xchm"));
    EXPECT_FALSE(Help::Show(0, Help::HH_DISPLAY_TOC));
    ASSERT_EQ(m_prompt.messages.size(), 3u);
    EXPECT_EQ(m_prompt.messages[2].text,
              LoadText(1381) + QLatin1Char(' ') + programs.path(QStringLiteral("xchm")));
}

} // namespace
