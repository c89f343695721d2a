#include "FakeBrowserView.h"
#include "FileOpsTestSupport.h"

#include "core/Config.h"
#include "fileops/LaunchCommands.h"
#include "fileops/ShellLaunch.h"
#include "platform/Launcher.h"
#include "support/FakePrograms.h"
#include "support/HardNames.h"
#include "support/ScriptedPrompt.h"
#include "transfer/TransferState.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::MessageIcon;

class LaunchTest : public ::testing::Test
{
protected:
    LaunchTest()
    {
        Config::Files = FileSettings();
        Config::MendaloPath.clear();
        Transfer::TransferMode = TransferState::Idle;
        QDir().mkpath(m_data.filePath(QStringLiteral("my data")));
    }

    // A data file in a folder whose name has a blank; the name has quotes and a dollar sign.
    QString makeDataFile(const QString &name = QStringLiteral("it's \"a\" $HOME.txt"))
    {
        return makeFileAt(m_data.filePath(QStringLiteral("my data/") + name), "data");
    }

    // Opens through the desktop and waits for its answer: whether something was opened.
    bool open(const QString &command)
    {
        std::optional<bool> opened;
        ShellOpen(command, {}, &m_context, [&opened](bool answer) { opened = answer; });
        EXPECT_TRUE(QTest::qWaitFor([&opened] { return opened.has_value(); }, kAnswerWaitMs));
        return opened.value_or(false);
    }

    // The Open command on the selected file, until the desktop's answer has been handled.
    void openSelected()
    {
        bool answered = false;
        m_commands.Open([&answered] { answered = true; });
        EXPECT_TRUE(QTest::qWaitFor([&answered] { return answered; }, kAnswerWaitMs));
    }

    void openWebPage(const QString &address)
    {
        bool answered = false;
        m_commands.OpenWebPage(address, [&answered] { answered = true; });
        EXPECT_TRUE(QTest::qWaitFor([&answered] { return answered; }, kAnswerWaitMs));
    }

    static constexpr int kAnswerWaitMs = 10000;
    QObject m_context;
    QTemporaryDir m_data;
    FakePrograms m_programs{{"xdg-open", "lp"}};
    ScriptedPrompt m_prompt;
    FakeBrowserView m_view;
    LaunchCommands m_commands{m_view};
};

TEST_F(LaunchTest, OpenHandsThePathToTheDesktopAsOneArgument)
{
    const QString path = makeDataFile();
    EXPECT_TRUE(open(path));
    EXPECT_EQ(m_programs.arguments("xdg-open"), QStringList{path});
    EXPECT_EQ(m_programs.workingFolder("xdg-open"), m_data.filePath("my data"));
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(LaunchTest, DesktopFailureStartsAProgramDirectlyAndSaysWhatTheDesktopSaid)
{
    const struct
    {
        int exitCode;
        const char *text;
    } cases[] = {
        {2, "The specified file was not found."},
        {3, "There is no application associated with the given file name extension."},
        {1, "Unknown error when opening file."},
        {4, "Unknown error when opening file."},
    };
    const QString program = m_data.filePath("my data/run $me");
    m_programs.makeNativeProgram(program, "direct");
    for (const auto &c : cases) {
        m_prompt.messages.clear();
        m_programs.setExitCode("xdg-open", c.exitCode);
        EXPECT_TRUE(open(program)) << c.exitCode;
        EXPECT_EQ(m_programs.arguments("direct"), QStringList{}) << c.exitCode;
        ASSERT_EQ(m_prompt.messages.size(), 1u) << c.exitCode;
        EXPECT_EQ(m_prompt.messages[0].text, c.text);
        EXPECT_EQ(m_prompt.messages[0].title, "Application Launch Error");
        EXPECT_EQ(m_prompt.messages[0].icon, MessageIcon::Warning);
    }
}

TEST_F(LaunchTest, OnlyAnElfProgramIsStartedDirectlyAnythingElseHasNoTool)
{
    // A data file, a data file marked executable (as on a FAT stick) and a script: none runs.
    const QString data = makeDataFile();
    const QString marked = makeDataFile("marked.dat");
    QFile::setPermissions(marked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString script = m_data.filePath("my data/notes.log");
    m_programs.makeProgram(script, "script");
    m_programs.setExitCode("xdg-open", 3);
    for (const QString &path : {data, marked, script}) {
        m_prompt.messages.clear();
        m_view.showFiles({path});
        openSelected();
        ASSERT_EQ(m_prompt.messages.size(), 1u) << path.toStdString();
        EXPECT_EQ(m_prompt.messages[0].text,
                  "There is no application associated with the given file name extension.");
        EXPECT_EQ(m_prompt.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(m_prompt.messages[0].title, "Application Launch Error");
        EXPECT_TRUE(Config::Files.RecentFiles[0].isEmpty());
    }
    EXPECT_FALSE(m_programs.called("script"));

    const QString program = m_data.filePath("my data/tool");
    m_programs.makeNativeProgram(program, "tool");
    m_view.showFiles({program});
    openSelected();
    EXPECT_EQ(m_programs.arguments("tool"), QStringList{});
    EXPECT_EQ(m_programs.workingFolder("tool"), m_data.filePath("my data"));
    EXPECT_EQ(Config::Files.RecentFiles[0], program);
}

TEST_F(LaunchTest, HardNamesReachTheDesktopThePrinterAndMendaloByTheirBytes)
{
    HardNames names;
    ASSERT_TRUE(names.isValid());
    Config::MendaloPath = m_data.filePath("my data/mendalo");
    m_programs.makeProgram(Config::MendaloPath, "mendalo");
    for (const QByteArray &name : HardName::all()) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QString path = names.filePath(name);
        m_view.showFiles({path});
        openSelected();
        EXPECT_EQ(m_programs.arguments("xdg-open"), QStringList{path});
        EXPECT_EQ(m_programs.workingFolder("xdg-open"), names.path());
        m_commands.Print();
        EXPECT_EQ(m_programs.arguments("lp"), (QStringList{"--", path}));
        m_commands.OpenWithMendalo();
        EXPECT_EQ(m_programs.arguments("mendalo"), QStringList{path});
        EXPECT_EQ(Config::Files.RecentFiles[0], path);
        for (const char *program : {"xdg-open", "lp", "mendalo"})
            m_programs.forgetCall(program);
    }
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(LaunchTest, OpenedFileBecomesCurrentAndMostRecent)
{
    const QString older = makeDataFile("older.txt");
    const QString path = makeDataFile();
    Config::Files.RecentFiles = {older, path};
    m_view.showFiles({older, path}, 1);
    openSelected();
    EXPECT_EQ(m_programs.arguments("xdg-open"), QStringList{path});
    EXPECT_EQ(Config::Files.Current, path);
    EXPECT_EQ(Config::Files.RecentFiles[0], path);
    EXPECT_EQ(Config::Files.RecentFiles[1], older);
    EXPECT_TRUE(Config::Files.RecentFiles[2].isEmpty());
}

TEST_F(LaunchTest, OpenOfAVanishedOrMissingSelectionLaunchesNothing)
{
    m_view.showFiles({m_data.filePath("gone.txt")});
    m_commands.Open();
    m_view.showFiles({});
    m_commands.Open();
    m_commands.OpenWithMendalo();
    EXPECT_EQ(m_view.goneReports, 1);
    EXPECT_FALSE(m_programs.called("xdg-open"));
}

TEST_F(LaunchTest, MissingDesktopToolIsReported)
{
    m_programs.removeProgram("xdg-open");
    EXPECT_FALSE(open(makeDataFile()));
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_TRUE(m_prompt.messages[0].text.contains("\r\nError (53): "))
        << m_prompt.messages[0].text.toStdString();
}

TEST_F(LaunchTest, WebPageThatCannotBeShownGivesBothMessages)
{
    openWebPage("https://www.korvex.example/a b?x=$y");
    EXPECT_EQ(m_programs.arguments("xdg-open"), QStringList{"https://www.korvex.example/a b?x=$y"});
    EXPECT_TRUE(m_prompt.messages.empty());

    m_programs.removeProgram("xdg-open");
    openWebPage("https://www.korvex.example/");
    const QStringList texts = messageTexts(m_prompt);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith("The selected file can not be opened"));
    EXPECT_EQ(texts[1], "Can not load default web browser");
    EXPECT_EQ(m_prompt.messages[1].icon, MessageIcon::Critical);
}

TEST_F(LaunchTest, PrintHandsTheFileToTheSpoolerWhateverItAnswers)
{
    const QString path = makeDataFile("-n 2 copies.txt");
    m_programs.setExitCode("lp", 1);
    m_view.showFiles({path});
    m_commands.Print();
    EXPECT_EQ(m_programs.arguments("lp"), (QStringList{"--", path}));
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(LaunchTest, PrintWithoutASpoolerSaysSo)
{
    m_programs.removeProgram("lp");
    m_view.showFiles({m_data.filePath("gone.txt")});
    m_commands.Print();
    EXPECT_TRUE(m_prompt.messages.empty());

    m_view.showFiles({makeDataFile()});
    m_commands.Print();
    const QStringList texts = messageTexts(m_prompt);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains("\r\nError (53): ")) << texts[0].toStdString();
    EXPECT_EQ(texts[1], "Can not print selected file");
}

TEST_F(LaunchTest, MendaloGetsTheSelectedFileAsOneArgument)
{
    const QString program = m_data.filePath("my data/Men 'da' $lo");
    m_programs.makeProgram(program, "mendalo");
    const QString path = makeDataFile();
    m_view.showFiles({path});

    m_commands.OpenWithMendalo();
    EXPECT_FALSE(m_programs.called("mendalo"));

    Config::MendaloPath = program;
    m_commands.OpenWithMendalo();
    EXPECT_EQ(m_programs.arguments("mendalo"), QStringList{path});
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(LaunchTest, MendaloThatCannotStartIsReported)
{
    Config::MendaloPath = makeDataFile("not a program");
    m_view.showFiles({makeDataFile()});
    m_commands.OpenWithMendalo();
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(m_prompt.messages[0].title.endsWith("Open with Mendalo"));
}

TEST_F(LaunchTest, RecentFileClickShowsTheFileOrDropsAVanishedEntry)
{
    const QString kept = makeDataFile("kept.txt");
    const QString gone = m_data.filePath("my data/gone.txt");
    const QString dotted = makeDataFile("run.");
    Config::Files.RecentFiles = {gone, kept, dotted};

    m_commands.OpenRecentFile(1);
    EXPECT_EQ(m_view.shownPaths, QStringList{kept});

    m_commands.OpenRecentFile(0);
    EXPECT_EQ(Config::Files.RecentFiles[0], kept);
    EXPECT_EQ(Config::Files.RecentFiles[1], dotted);
    EXPECT_EQ(m_view.updates, 1);
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text,
              "File no longer exists, so it can not be loaded:\r\n" + gone);
    EXPECT_EQ(m_prompt.messages[0].icon, MessageIcon::Information);

    m_commands.OpenRecentFile(1);
    EXPECT_EQ(m_view.shownPaths, QStringList{kept});
}

TEST_F(LaunchTest, RecentFileClickOnAnEmptySlotOrDuringATransfer)
{
    m_commands.OpenRecentFile(4);
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text, "Recent file path does not exist:\r\n");
    EXPECT_EQ(m_prompt.messages[0].title, "mnuRecent_Click() Program Error");
    EXPECT_EQ(m_prompt.messages[0].icon, MessageIcon::Critical);

    Config::Files.RecentFiles[0] = makeDataFile();
    Transfer::TransferMode = TransferState::Receiving;
    m_commands.OpenRecentFile(0);
    Transfer::TransferMode = TransferState::Idle;
    EXPECT_TRUE(m_view.shownPaths.isEmpty());
    EXPECT_EQ(m_prompt.messages.size(), 1u);
}

TEST(LaunchFolder, IsTheFolderBeforeTheLastSlash)
{
    const struct
    {
        const char *command, *folder;
    } cases[] = {
        {"/data/x.dat", "/data"},
        {"/x.dat", "/"},
        {"/data//x.dat", "/data"},
        {"https://www.korvex.example/", ""},
        {"x.dat", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LaunchFolder(c.command), c.folder) << c.command;
}

// The menu command hands the file over and returns: no other event, such as a transfer's
// timer, runs inside it while the desktop takes its time to answer.
TEST_F(LaunchTest, OpenRunsNoOtherEventBeforeItReturns)
{
    m_programs.makeProgram(m_programs.path("xdg-open"), "xdg-open", 0, "/bin/sleep 0.3\n");
    const QString path = makeDataFile();
    m_view.showFiles({path});
    bool inCommand = false;
    int ticks = 0;
    int ticksInCommand = 0;
    QTimer transferTimer;
    QObject::connect(&transferTimer, &QTimer::timeout, [&] {
        ++ticks;
        ticksInCommand += inCommand ? 1 : 0;
    });
    transferTimer.start(1);
    bool answered = false;

    inCommand = true;
    m_commands.Open([&answered] { answered = true; });
    inCommand = false;
    EXPECT_FALSE(answered);
    ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered; }, kAnswerWaitMs));
    EXPECT_EQ(ticksInCommand, 0);
    EXPECT_GT(ticks, 0) << "the timer ran while the answer was awaited";
    EXPECT_EQ(Config::Files.RecentFiles[0], path);
}

// A stand-in desktop tool that tells its process id, then runs the shell lines then.
class TellingTool
{
public:
    explicit TellingTool(const QByteArray &then)
    {
        m_programs.makeProgram(m_programs.path("xdg-open"), "xdg-open", 0,
                               "echo $$ > '" + QFile::encodeName(pidFile()) + "'\n" + then);
    }

    // The tool's entry in /proc, which stays until the tool has ended and been collected.
    QString process() const
    {
        QFile pid(pidFile());
        EXPECT_TRUE(QTest::qWaitFor([&pid] { return pid.size() > 0; }, 10000));
        if (!pid.open(QIODevice::ReadOnly))
            return {};
        return QStringLiteral("/proc/") + QString::fromLatin1(pid.readAll().trimmed());
    }

private:
    QString pidFile() const { return m_folder.filePath(QStringLiteral("pid")); }

    FakePrograms m_programs;
    QTemporaryDir m_folder;
};

// The answer is not awaited for long; a tool still running then counts as opened, and is
// collected when it ends, leaving no zombie.
TEST(DesktopOpen, ProgramStillRunningCountsAsOpenedAndIsCollectedLater)
{
    TellingTool tool("/bin/sleep 1\nexit 3\n");
    QObject context;
    std::optional<platform::ShellResult> result;
    QElapsedTimer clock;
    clock.start();
    platform::openWithDesktop(
        "/x", "/", &context, [&result](const platform::ShellResult &answer) { result = answer; },
        300);
    ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 10000));
    EXPECT_LT(clock.elapsed(), 900);
    EXPECT_TRUE(result->started);
    EXPECT_EQ(result->code, platform::kShellDone);

    const QString process = tool.process();
    ASSERT_FALSE(process.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&process] { return !QFile::exists(process); }, 10000))
        << "a zombie stays in /proc until it is collected";
}

// Whoever asked is gone by the time the desktop answers: the answer is dropped, and the tool
// is still collected.
TEST(DesktopOpen, NoAnswerOnceTheAskerIsGone)
{
    TellingTool tool("/bin/sleep 0.2\n");
    bool answered = false;
    {
        QObject context;
        platform::openWithDesktop("/x", "/", &context,
                                  [&answered](const platform::ShellResult &) { answered = true; });
    }
    const QString process = tool.process();
    ASSERT_FALSE(process.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&process] { return !QFile::exists(process); }, 10000));
    EXPECT_FALSE(answered);
}

} // namespace
