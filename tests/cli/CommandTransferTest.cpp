// Transfers from the command line, run as a script runs them: the real program with no display,
// against the simulated analyzer on a pseudo-terminal, judged by the analyzer's own copy of the
// data, the files left behind, the transfer record and the exit code.
#include "ProgramProcess.h"

#include "core/Catalogue.h"
#include "core/Config.h"
#include "mainwindow/Program.h"
#include "platform/NativeName.h"
#include "platform/SingleInstance.h"
#include "support/HardNames.h"
#include "support/OrdinaryUser.h"
#include "support/SimulatedAnalyzer.h"
#include "transfer/TransferRecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lines of text, as an analyzer's logged data looks, with no byte the line drops.
QByteArray loggedData(int lines)
{
    QByteArray data;
    for (int i = 0; i < lines; ++i)
        data += "2027-01-02 08:" + QByteArray::number(i % 60).rightJustified(2, '0') + " CH4 " +
                QByteArray::number(i * 7 % 1000) + " ppm\r\n";
    return data;
}

// Whether the process has taken SIGINT, so a second one counts as a second, waiting for it.
bool signalTaken(pid_t pid)
{
    for (int tries = 0; tries < 5000; ++tries) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        bool pending = false;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigPnd:") || line.startsWith("ShdPnd:"))
                pending = pending || (line.mid(7).trimmed().toULongLong(nullptr, 16) & 0x2) != 0;
        }
        if (!pending)
            return true;
        ::usleep(1000);
    }
    return false;
}

class CommandTransfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(writeFile(path("LoggedData"), m_data));
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // A KEL analyzer answering from the folder; extra arguments make it misbehave.
    QString startAnalyzer(const QStringList &extra = {})
    {
        const QString line =
            m_analyzer.start(QStringList{QStringLiteral("--model"), QStringLiteral("kel"),
                                         QStringLiteral("--data"), m_folder.path()} +
                             extra);
        EXPECT_FALSE(line.isEmpty());
        return line;
    }

    // receive with the analyzer's line and model given on the command line.
    ProgramRun receive(const QString &line, const QString &file, const QStringList &extra = {})
    {
        return ProgramProcess::run(
            QStringList{QStringLiteral("receive"), QStringLiteral("Logged Data"),
                        QStringLiteral("-o"), file, QStringLiteral("--model"),
                        QStringLiteral("kel"), QStringLiteral("--port"), line} +
            extra);
    }

    static QList<TransferRecordEntry> records() { return TransferRecord().read(); }

    QTemporaryDir m_folder;
    SimulatedAnalyzer m_analyzer;
    const QByteArray m_data = loggedData(400);
};

TEST_F(CommandTransfer, ReceiveSavesTheAnalyzersBytesFromTheStoredSettingsAndLeavesThemAsTheyWere)
{
    const QString line = startAnalyzer();
    Config::Serial.Analyzer = KelAnalyzer;
    Config::Serial.Models[1].Port = 3;
    Config::Serial.PortDevices[2] = line;
    Config::SaveSerialSettings();
    const QString settings =
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Korvex/ZM.ini"));
    const QByteArray stored = readFile(settings);
    ASSERT_FALSE(stored.isEmpty());

    // By the kind's name in another case, then by its code, with the port given.
    const QString byName = path(QStringLiteral("shift.txt"));
    const ProgramRun first = ProgramProcess::run(
        {QStringLiteral("receive"), QStringLiteral("LOGGED data"), QStringLiteral("-o"), byName});
    EXPECT_EQ(first.exitCode, 0) << qPrintable(first.err);
    EXPECT_EQ(readFile(byName), m_data);
    EXPECT_TRUE(first.err.contains(LoadText(Text::T1104_TransferComplete)))
        << qPrintable(first.err);

    QDir::setCurrent(m_folder.path());
    const ProgramRun second = ProgramProcess::run(
        {QStringLiteral("receive"), QStringLiteral("4"), QStringLiteral("-o"),
         QStringLiteral("second.txt"), QStringLiteral("--port"), QStringLiteral("COM3"),
         QStringLiteral("--baud"), QStringLiteral("4800"), QStringLiteral("--no-compat"),
         QStringLiteral("-q")});
    EXPECT_EQ(second.exitCode, 0) << qPrintable(second.err);
    EXPECT_EQ(second.err, QString()) << "quiet";
    EXPECT_EQ(readFile(path(QStringLiteral("second.txt"))), m_data);
    EXPECT_EQ(readFile(settings), stored) << "no option is written back";

    const QList<TransferRecordEntry> lines = records();
    ASSERT_EQ(lines.size(), 2);
    const QByteArray sha = QCryptographicHash::hash(m_data, QCryptographicHash::Sha256).toHex();
    for (const TransferRecordEntry &entry : lines) {
        EXPECT_EQ(entry.direction, QStringLiteral("receive"));
        EXPECT_EQ(entry.kind, LoadText(Text::T1183_LoggedData));
        EXPECT_EQ(entry.port, 3);
        EXPECT_EQ(entry.device, line);
        EXPECT_EQ(entry.bytes, m_data.size());
        EXPECT_EQ(entry.sha256, sha);
        EXPECT_EQ(entry.ending, QStringLiteral("complete"));
    }
    EXPECT_EQ(lines.at(1).file, path(QStringLiteral("second.txt"))) << "named from the root";
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("LoggedData"), QStringLiteral("second.txt"),
                           QStringLiteral("shift.txt")}))
        << "no temporary file is left beside them";
}

TEST_F(CommandTransfer, ReceiveWritesToTheStandardOutputAndToHardNames)
{
    const QString line = startAnalyzer();
    const ProgramRun out = receive(line, QStringLiteral("-"));
    EXPECT_EQ(out.exitCode, 0) << qPrintable(out.err);
    EXPECT_EQ(out.out, m_data);

    // The names go to the program by their bytes, through a script: a QProcess argument is text.
    ScratchFolder folder;
    for (const QByteArray &name : {HardName::LeadingDash, HardName::LineFeed, HardName::Latin1}) {
        const QByteArray file = NativeName::encode(folder.filePath(name));
        const QString script = path(QStringLiteral("receive.sh"));
        ASSERT_TRUE(writeFile(script, "exec '" KZ_PROGRAM "' receive 'Logged Data' -o '" + file +
                                          "' --model kel --port '" + QFile::encodeName(line) +
                                          "'\n"));
        ProgramProcess shell(QStringLiteral("/bin/sh"));
        shell.start({script});
        const ProgramRun result = shell.finish();
        EXPECT_EQ(result.exitCode, 0) << qPrintable(result.err);
        QFile saved;
        const int descriptor = ::open(file.constData(), O_RDONLY);
        ASSERT_GE(descriptor, 0) << name.constData();
        ASSERT_TRUE(saved.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        EXPECT_EQ(saved.readAll(), m_data) << name.constData();
    }
    EXPECT_EQ(records().constLast().file, folder.filePath(HardName::Latin1)) << "by its bytes";
}

TEST_F(CommandTransfer, AnExistingFileIsReplacedOnlyWithForce)
{
    const QString line = startAnalyzer();
    const QString file = path(QStringLiteral("kept.txt"));
    ASSERT_TRUE(writeFile(file, "yesterday's data"));

    const ProgramRun refused = receive(line, file);
    EXPECT_EQ(refused.exitCode, 9);
    EXPECT_TRUE(refused.err.contains(LoadText(Text::T1627_TheFileExistsForce)))
        << qPrintable(refused.err);
    EXPECT_EQ(readFile(file), QByteArray("yesterday's data"));
    EXPECT_FALSE(m_analyzer.output().contains(QStringLiteral("request"))) << "nothing was asked";

    const ProgramRun forced = receive(line, file, {QStringLiteral("--force")});
    EXPECT_EQ(forced.exitCode, 0) << qPrintable(forced.err);
    EXPECT_EQ(readFile(file), m_data);
}

// Every way a receive fails leaves no FILE, keeps what came in the temporary file it names, and
// ends with its own code.
TEST_F(CommandTransfer, AFailedReceiveLeavesNoFileAndSaysHowItEnded)
{
    const struct
    {
        QStringList analyzer;
        int exitCode;
        const char *ending;
    } cases[] = {
        {{QStringLiteral("--abort-after"), QStringLiteral("1000")}, 3, "aborted by the analyzer"},
        {{QStringLiteral("--hangup-after"), QStringLiteral("1000")}, 6, "line lost"},
        {{QStringLiteral("--silent")}, 5, "timed out"},
    };
    for (const auto &test : cases) {
        SimulatedAnalyzer analyzer;
        const QString line =
            analyzer.start(QStringList{QStringLiteral("--model"), QStringLiteral("kel"),
                                       QStringLiteral("--data"), m_folder.path()} +
                           test.analyzer);
        ASSERT_FALSE(line.isEmpty());
        const QString file = path(QStringLiteral("failed.txt"));
        const ProgramRun result = receive(line, file);
        EXPECT_EQ(result.exitCode, test.exitCode) << qPrintable(result.err);
        EXPECT_FALSE(QFile::exists(file)) << test.ending;
        EXPECT_TRUE(result.err.contains(LoadText(Text::T1103_TransferAborted)))
            << qPrintable(result.err);
        const TransferRecordEntry last = records().constLast();
        EXPECT_EQ(last.ending, QLatin1String(test.ending));
        if (test.exitCode != 5) {
            // What arrived before the end is kept where the message says.
            EXPECT_TRUE(result.err.contains(LoadText(Text::T1365_EverythingReceivedSoFar) +
                                            QLatin1Char(' ') + last.file))
                << qPrintable(result.err);
            EXPECT_EQ(readFile(last.file), m_data.left(last.bytes));
            EXPECT_GT(last.bytes, 0);
        }
    }
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList(QStringLiteral("LoggedData")));
}

TEST_F(CommandTransfer, APortHeldByAnotherProgramIsTold)
{
    const QString line = startAnalyzer();
    const int held = ::open(QFile::encodeName(line).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const ProgramRun result = receive(line, path(QStringLiteral("held.txt")));
    ::close(held);
    EXPECT_EQ(result.exitCode, 7);
    EXPECT_TRUE(result.err.contains(LoadText(Text::T1362_ThePortIsIn))) << qPrintable(result.err);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("held.txt"))));

    const ProgramRun missing = receive(QStringLiteral("/dev/ttyKZnothere"), path("x.txt"));
    EXPECT_EQ(missing.exitCode, 7);
    EXPECT_TRUE(missing.err.contains(LoadText(Text::T1361_ThePortsDeviceDoes)))
        << qPrintable(missing.err);
}

TEST_F(CommandTransfer, AFolderThatTakesNoFileIsToldBeforeTheAnalyzerIsAsked)
{
    if (!runsAsOrdinaryUser())
        return;
    const QString line = startAnalyzer();
    QTemporaryDir locked;
    ASSERT_TRUE(QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner));
    const QString file = QDir(locked.path()).filePath(QStringLiteral("data.txt"));
    const ProgramRun result = receive(line, file);
    EXPECT_EQ(result.exitCode, 9);
    EXPECT_TRUE(result.err.contains(file)) << qPrintable(result.err);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(m_analyzer.output().contains(QStringLiteral("request")));
}

TEST_F(CommandTransfer, APortTheUserMayNotOpenGivesTheDialoutHint)
{
    if (!runsAsOrdinaryUser())
        return;
    const QString device = path(QStringLiteral("ttyLocked"));
    ASSERT_TRUE(writeFile(device, {}));
    ASSERT_TRUE(QFile::setPermissions(device, QFile::Permissions()));
    const ProgramRun result = receive(device, path(QStringLiteral("x.txt")));
    EXPECT_EQ(result.exitCode, 7);
    EXPECT_TRUE(result.err.contains(LoadText(Text::T1360_YourUserMayNot)))
        << qPrintable(result.err);
}

// The window holds the port only while it transfers: a command runs beside an idle window.
TEST_F(CommandTransfer, ACommandRunsWhileTheWindowIsOpen)
{
    const QString line = startAnalyzer();
    platform::SingleInstance window{QString::fromLatin1(kInstanceLockName)};
    ASSERT_TRUE(window.tryAcquire());
    const ProgramRun result = receive(line, path(QStringLiteral("beside.txt")));
    EXPECT_EQ(result.exitCode, 0) << qPrintable(result.err);
    EXPECT_EQ(readFile(path(QStringLiteral("beside.txt"))), m_data);
}

TEST_F(CommandTransfer, PortsNamesEachDeviceAndTheCOMNumbersPresentOrMissing)
{
    const QString line = startAnalyzer();
    const QString devices = path(QStringLiteral("dev"));
    ASSERT_TRUE(QDir().mkpath(devices));
    const QString adapter = QDir(devices).filePath(QStringLiteral("ttyUSB0"));
    ASSERT_TRUE(QFile::link(line, adapter));
    Config::Serial.PortDevices[0] = QStringLiteral("/dev/ttyKZnothere");
    Config::Serial.PortDevices[1] = adapter;
    Config::SaveSerialSettings();
    qputenv("KZ_DEVICE_FOLDER", QFile::encodeName(devices));
    const ProgramRun result = ProgramProcess::run({QStringLiteral("ports")});
    qunsetenv("KZ_DEVICE_FOLDER");
    EXPECT_EQ(result.exitCode, 0) << qPrintable(result.err);
    const QString out = QString::fromLocal8Bit(result.out);
    EXPECT_TRUE(out.contains(adapter + QStringLiteral("  COM2\n"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("COM1  ") + LoadText(Text::T1634_StandsFor) +
                             QStringLiteral(" /dev/ttyKZnothere. ") +
                             LoadText(Text::T1488_MissingNothingIsPlugged)))
        << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("COM2  ") + LoadText(Text::T1634_StandsFor) + ' ' +
                             adapter + QStringLiteral(". ") + LoadText(Text::T1487_Present)))
        << qPrintable(out);
}

TEST_F(CommandTransfer, SettingsThatCannotBeReadEndTheCommandAndAreLeftAsTheyWere)
{
    const QString folder = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("Korvex");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString settings = QDir(folder).filePath(QStringLiteral("ZM.ini"));
    ASSERT_TRUE(writeFile(settings, "[Serial]\nnot a setting\n"));
    const ProgramRun result =
        receive(QStringLiteral("/dev/ttyKZnothere"), path(QStringLiteral("x.txt")));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("not a setting"))) << qPrintable(result.err);
    EXPECT_EQ(readFile(settings), QByteArray("[Serial]\nnot a setting\n"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.txt"))));
}

TEST_F(CommandTransfer, SendEndsWithTheAnalyzersWordAndItsErrorLog)
{
    const QString file = path(QStringLiteral("gases.txt"));
    const QByteArray gases = loggedData(50);
    ASSERT_TRUE(writeFile(file, gases));
    const QString store = path(QStringLiteral("store"));
    ASSERT_TRUE(QDir().mkpath(store));
    const QStringList send{QStringLiteral("send"), file, QStringLiteral("--model"),
                           QStringLiteral("kel")};

    SimulatedAnalyzer quiet;
    const QString line =
        quiet.start({QStringLiteral("--model"), QStringLiteral("kel"), QStringLiteral("--store"),
                     store, QStringLiteral("--gap"), QStringLiteral("100")});
    const ProgramRun complete =
        ProgramProcess::run(send + QStringList{QStringLiteral("--port"), line});
    EXPECT_EQ(complete.exitCode, 0) << qPrintable(complete.err);
    const QString received = quiet.waitForLine(QStringLiteral("received "));
    EXPECT_EQ(readFile(received.section(QLatin1Char(' '), 2)), gases) << qPrintable(received);

    SimulatedAnalyzer talking;
    const QString other =
        talking.start({QStringLiteral("--model"), QStringLiteral("kel"), QStringLiteral("--store"),
                       store, QStringLiteral("--gap"), QStringLiteral("100"),
                       QStringLiteral("--text"), QStringLiteral("E17 library full")});
    const ProgramRun errors =
        ProgramProcess::run(send + QStringList{QStringLiteral("--port"), other});
    EXPECT_EQ(errors.exitCode, 8) << qPrintable(errors.err);
    EXPECT_TRUE(errors.err.contains(QStringLiteral("E17 library full"))) << qPrintable(errors.err);

    const ProgramRun missing =
        ProgramProcess::run({QStringLiteral("send"), path(QStringLiteral("none.txt")),
                             QStringLiteral("--port"), other});
    EXPECT_EQ(missing.exitCode, 9) << qPrintable(missing.err);
    EXPECT_TRUE(missing.err.contains(LoadText(Text::T1107_ErrorWhileOpeningFile)))
        << qPrintable(missing.err);
}

TEST_F(CommandTransfer, CtrlCDuringASendEndsItWithTheAbortByteLast)
{
    const QString file = path(QStringLiteral("library.txt"));
    ASSERT_TRUE(writeFile(file, loggedData(2000)));
    // Paced like the real line, so the send is still running when Ctrl+C comes.
    const QString line = startAnalyzer({QStringLiteral("--baud"), QStringLiteral("9600")});
    for (const int interrupts : {1, 2}) {
        ProgramProcess program;
        program.start({QStringLiteral("send"), file, QStringLiteral("--model"),
                       QStringLiteral("kel"), QStringLiteral("--port"), line});
        // Well into the file, past the announce and the first bytes.
        ASSERT_TRUE(program.waitForError(LoadText(Text::T1100_Sending) + QStringLiteral(" 2%")));
        const auto pid = static_cast<pid_t>(program.processId());
        ::kill(pid, SIGINT);
        // Two signals that come before the first is taken count as one.
        if (interrupts == 2) {
            ASSERT_TRUE(signalTaken(pid));
            ::kill(pid, SIGINT);
        }
        const ProgramRun result = program.finish();
        EXPECT_EQ(result.exitCode, interrupts == 1 ? 4 : 130) << qPrintable(result.err);
        if (interrupts == 1) {
            // The analyzer saw 01h as the last byte of the file: nothing of it followed.
            EXPECT_FALSE(m_analyzer.waitForLine(QStringLiteral("abort after ")).isEmpty())
                << qPrintable(m_analyzer.output());
            EXPECT_EQ(records().constLast().ending, QStringLiteral("aborted at the PC"));
            EXPECT_FALSE(m_analyzer.output().contains(QStringLiteral("received ")));
        }
    }
}

TEST(CommandLineLinks, TheCommandLineLinksNoWidgets)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(KZ_CLI_ONLY)});
    ASSERT_TRUE(readelf.waitForFinished(10000));
    const QString needed = QString::fromLatin1(readelf.readAllStandardOutput());
    EXPECT_TRUE(needed.contains(QStringLiteral("libQt6Core"))) << qPrintable(needed);
    EXPECT_FALSE(needed.contains(QStringLiteral("libQt6Widgets"))) << qPrintable(needed);

    // And it runs where no window system is.
    ProgramProcess program(QStringLiteral(KZ_CLI_ONLY));
    program.start({QStringLiteral("kinds")});
    const ProgramRun kinds = program.finish();
    EXPECT_EQ(kinds.exitCode, 0) << qPrintable(kinds.err);
    EXPECT_TRUE(kinds.out.contains("  4  Logged Data")) << kinds.out.constData();
}

} // namespace
