// The program's command line, run as a user runs it: --help and --version answer without a
// display and without touching the settings; anything else it does not know is refused, with no
// display as well, before the window system would abort the program for the want of one.
#include "core/Catalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

class CommandLine : public ::testing::Test
{
protected:
    // Runs the program with its own empty home, settings and runtime folders and no display.
    ProgramRun run(const QStringList &arguments, const QString &platform = QString(),
                   const QString &outputFile = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(variable));
        const struct
        {
            const char *variable;
            const char *folder;
        } folders[] = {{"HOME", "home"},
                       {"XDG_CONFIG_HOME", "config"},
                       {"XDG_RUNTIME_DIR", "runtime"},
                       {"TEMP", "temp"}};
        for (const auto &entry : folders) {
            const QString path = m_root.filePath(QLatin1String(entry.folder));
            QDir().mkpath(path);
            environment.insert(QLatin1String(entry.variable), path);
        }
        QFile::setPermissions(m_root.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        QProcess program;
        program.setProcessEnvironment(environment);
        if (!outputFile.isEmpty())
            program.setStandardOutputFile(outputFile);
        program.start(QStringLiteral(KZ_PROGRAM), arguments);
        ProgramRun result;
        if (!program.waitForFinished(20000)) {
            program.kill();
            program.waitForFinished();
            return result;
        }
        result.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        result.out = QString::fromLocal8Bit(program.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(program.readAllStandardError());
        return result;
    }

    // Every file the program left in its folders.
    QStringList filesLeft() const
    {
        QStringList files;
        QDirIterator it(m_root.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    QTemporaryDir m_root;
};

TEST_F(CommandLine, HelpAndVersionPrintAndEndWithoutADisplayOrTheSettings)
{
    const struct
    {
        const char *argument;
        QString start;
    } cases[] = {
        {"--help",
         LoadText(Text::T1408_Usage) + QStringLiteral(" korvexzelmora [--help | --version]\n")},
        {"-h",
         LoadText(Text::T1408_Usage) + QStringLiteral(" korvexzelmora [--help | --version]\n")},
        {"--version", QStringLiteral("KorvexZelmora " KZ_EXPECTED_VERSION "\n")},
    };
    for (const auto &test : cases) {
        const ProgramRun result = run({QLatin1String(test.argument)});
        EXPECT_EQ(result.exitCode, 0) << test.argument;
        EXPECT_TRUE(result.out.startsWith(test.start)) << qPrintable(result.out);
        EXPECT_EQ(result.err, QString()) << test.argument;
    }
    EXPECT_TRUE(run({QStringLiteral("--help")}).out.contains(QStringLiteral("--version  ")));
    EXPECT_EQ(filesLeft(), QStringList()) << "no settings file and no lock";
}

TEST_F(CommandLine, AnAnswerThatCannotBeWrittenIsAFailure)
{
    const ProgramRun result = run({QStringLiteral("--version")}, {}, QStringLiteral("/dev/full"));
    EXPECT_EQ(result.exitCode, 9);
    EXPECT_TRUE(result.err.contains(LoadText(Text::T1632_TheOutputCouldNot)))
        << qPrintable(result.err);
}

TEST_F(CommandLine, AnythingElseTheProgramDoesNotKnowIsRefusedWithExitCode2)
{
    const struct
    {
        QStringList arguments;
        const char *platform;
        QString refused;
    } cases[] = {
        {{"--bogus"}, "offscreen", LoadText(Text::T1412_UnknownOption) + " --bogus"},
        {{"--bogus"}, "", LoadText(Text::T1412_UnknownOption) + " --bogus"},
        // Qt's own option is no error
        {{"-platform", "offscreen", "notes.txt"},
         "",
         LoadText(Text::T1412_UnknownOption) + " notes.txt"},
        {{"-style=fusion", "-x"}, "", LoadText(Text::T1412_UnknownOption) + " -x"},
        {{"-platform"}, "", LoadText(Text::T1412_UnknownOption) + " -platform"},
        {{"--", "-x"}, "offscreen", LoadText(Text::T1412_UnknownOption) + " --"},
        {{"frobnicate"}, "", LoadText(Text::T1412_UnknownOption) + " frobnicate"},
        {{"help", "frobnicate"}, "", LoadText(Text::T1629_UnknownCommand) + " frobnicate"},
        {{"receive", "-o", "x.txt"}, "", LoadText(Text::T1642_NeedsTheKindOf)},
        {{"receive", "4"}, "", LoadText(Text::T1630_NeedsTheFileTo)},
        {{"receive", "4", "-o"}, "", "-o " + LoadText(Text::T1628_NeedsAValue)},
        {{"receive", "4", "5", "-o", "x"}, "", LoadText(Text::T1641_TakesNoMoreArguments) + " 5"},
        {{"receive", "4", "-o", "x", "--model", "abc"},
         "",
         LoadText(Text::T1638_NotAModelKel) + " abc"},
        {{"receive", "4", "-o", "x", "--port", "COM9"},
         "",
         LoadText(Text::T1640_NotACOMNumber) + " COM9"},
        {{"receive", "4", "-o", "x", "--baud=fast"}, "", LoadText(Text::T1639_NotARate) + " fast"},
        {{"send"}, "", LoadText(Text::T1631_NeedsTheFileTo)},
        {{"send", "a.txt", "--force"}, "", LoadText(Text::T1412_UnknownOption) + " --force"},
        {{"kinds", "dax"}, "", LoadText(Text::T1641_TakesNoMoreArguments) + " dax"},
    };
    for (const auto &test : cases) {
        const ProgramRun result = run(test.arguments, QLatin1String(test.platform));
        EXPECT_EQ(result.exitCode, 2) << qPrintable(test.refused);
        EXPECT_EQ(result.out, QString());
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("korvexzelmora: ") + test.refused +
                                          QLatin1Char('\n') + LoadText(Text::T1408_Usage)))
            << qPrintable(result.err);
    }
    EXPECT_EQ(filesLeft(), QStringList()) << "no settings file and no lock";
}

TEST_F(CommandLine, EachCommandHasItsHelpWithAnExampleAndTheExitCodes)
{
    for (const char *command : {"receive", "send", "ports", "kinds"}) {
        const ProgramRun help = run({QStringLiteral("help"), QLatin1String(command)});
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_TRUE(help.out.startsWith(LoadText(Text::T1408_Usage) +
                                        QStringLiteral(" korvexzelmora ") + QLatin1String(command)))
            << qPrintable(help.out);
        EXPECT_TRUE(help.out.contains(LoadText(Text::T1624_Example) +
                                      QStringLiteral("\n  korvexzelmora ") +
                                      QLatin1String(command)))
            << qPrintable(help.out);
        EXPECT_EQ(run({QLatin1String(command), QStringLiteral("--help")}).out, help.out);
    }
    const QString receive = run({QStringLiteral("help"), QStringLiteral("receive")}).out;
    for (const QString &line :
         {QStringLiteral("  130  ") + LoadText(Text::T1623_ASecondCtrlC),
          QStringLiteral("  7    ") + LoadText(Text::T1620_TheSerialPortCannot),
          QStringLiteral("  4  Logged Data"), QStringLiteral("  --force, -f  ")})
        EXPECT_TRUE(receive.contains(line)) << qPrintable(line);
    EXPECT_TRUE(run({QStringLiteral("--help")})
                    .out.contains(QStringLiteral("  9    ") + LoadText(Text::T1622_AFileCannotBe)));
    EXPECT_EQ(filesLeft(), QStringList()) << "no settings file and no lock";
}

} // namespace
