// The program's command line, run as a user runs it: --help and --version answer without a
// display and without touching the settings; anything else it does not know is refused.
#include "app/core/Catalogue.h"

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
    ProgramRun run(const QStringList &arguments, const QString &platform = QString())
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

TEST_F(CommandLine, AnythingElseTheProgramDoesNotKnowIsRefusedWithExitCode2)
{
    const struct
    {
        QStringList arguments;
        const char *refused;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-platform", "offscreen", "notes.txt"}, "notes.txt"}, // Qt's own option is no error
        {{"--", "-x"}, "--"},
    };
    for (const auto &test : cases) {
        const ProgramRun result = run(test.arguments, QStringLiteral("offscreen"));
        EXPECT_EQ(result.exitCode, 2) << test.refused;
        EXPECT_EQ(result.out, QString());
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("korvexzelmora: ") +
                                          LoadText(Text::T1412_UnknownOption) + QLatin1Char(' ') +
                                          QLatin1String(test.refused) + QLatin1Char('\n')))
            << qPrintable(result.err);
    }
    EXPECT_EQ(filesLeft(), QStringList()) << "no settings file and no lock";
}

} // namespace
