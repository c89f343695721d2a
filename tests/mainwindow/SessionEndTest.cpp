// The program ended by its desktop, not by the user: the SIGTERM a session manager sends at
// logout, SIGHUP when the terminal or session goes, Ctrl+C's SIGINT, and the X server that goes
// away. Each time what the close saves is saved, a running transfer is aborted on the line, and
// what a receive got is kept byte for byte in a file that the record names. Judged from outside:
// the exit code, the simulated analyzer's report of the line, the files and the settings.
#include "../route/RouteFixtures.h"
#include "core/Config.h"
#include "support/DesktopSession.h"
#include "support/FileContents.h"
#include "support/ProgramSettings.h"
#include "support/SimulatedAnalyzer.h"
#include "transfer/TransferRecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString kMainWindowName = QStringLiteral("^KorvexZelmora - ");
constexpr int kEndMs = 15000;

QByteArray sha256Of(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

struct Ending
{
    const char *name;
    int signalNumber;
};

void PrintTo(const Ending &ending, std::ostream *out)
{
    *out << ending.name;
}

const Ending kTerm{"Term", SIGTERM};
const Ending kHangup{"Hangup", SIGHUP};
const Ending kInterrupt{"Interrupt", SIGINT};

class SessionEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.isReady()) << session.error().toStdString();
        ASSERT_TRUE(m_data.isValid() && m_startup.isValid() && m_received.isValid());
        store("Serial", "Analyzer", QStringLiteral("1"));
        store("Serial", "Kel_Port", QStringLiteral("1"));
        store("Serial", "Kel_Baud", QStringLiteral("9600"));
        store("Serial", "Dax_Port", QStringLiteral("1"));
        store("Serial", "Dax_Baud", QStringLiteral("19200"));
        store("Files", "StartupDir", m_startup.path());
        store("Files", "UseDir", QStringLiteral("False"));
    }

    // The simulated KEL analyzer on COM1, answering Logged Data with data.
    void startAnalyzer(const QByteArray &data, QStringList arguments = {})
    {
        QFile kind(m_data.filePath(QStringLiteral("LoggedData")));
        ASSERT_TRUE(kind.open(QIODevice::WriteOnly));
        kind.write(data);
        kind.close();
        arguments << QStringLiteral("--model") << QStringLiteral("kel") << QStringLiteral("--data")
                  << m_data.path() << QStringLiteral("--store") << m_received.path();
        const QString line = m_analyzer.start(arguments);
        ASSERT_FALSE(line.isEmpty()) << "analyzer-sim did not start";
        store("Ports", "COM1", line);
    }

    // Starts the program; its main window, taking keys once the splash is clicked away.
    QString start()
    {
        if (!session.startProgram(QStringLiteral(KZ_PROGRAM)))
            return {};
        const QString window = session.waitForWindow(kMainWindowName);
        const QString splash = session.windowOfType(QStringLiteral("_NET_WM_WINDOW_TYPE_SPLASH"));
        if (!splash.isEmpty()) {
            session.click(session.frameOf(splash).center());
            DesktopSession::waitFor([&] { return !session.stacking().contains(splash); });
        }
        return session.activate(window) ? window : QString();
    }

    // Transfer > Receive to file > Logged Data, from the keyboard.
    void receiveLoggedData()
    {
        session.keys({QStringLiteral("alt+t"), QStringLiteral("r"), QStringLiteral("Return")});
        ASSERT_FALSE(m_analyzer.waitForLine(QStringLiteral("request 4"), kEndMs).isEmpty())
            << session.programOutput().toStdString();
    }

    // Until the temporary file of the running receive holds data.
    bool receivedSomething() const
    {
        const QDir temp(qEnvironmentVariable("TEMP"));
        return DesktopSession::waitFor(
            [&] {
                const QFileInfoList files = temp.entryInfoList(QDir::Files);
                return std::any_of(files.begin(), files.end(), [](const QFileInfo &file) {
                    return file.fileName() != QLatin1String("VELD.ERR") && file.size() > 0;
                });
            },
            kEndMs);
    }

    // A send of a file the analyzer takes a while over, announced to it.
    // The program started and receiving data paced at 9600 baud, some of it already arrived.
    void startReceiving(const QByteArray &data)
    {
        ASSERT_NO_FATAL_FAILURE(
            startAnalyzer(data, {QStringLiteral("--baud"), QStringLiteral("9600")}));
        ASSERT_FALSE(start().isEmpty()) << session.programOutput().toStdString();
        ASSERT_NO_FATAL_FAILURE(receiveLoggedData());
        ASSERT_TRUE(receivedSomething());
    }

    void startSending(QString &sent)
    {
        ASSERT_NO_FATAL_FAILURE(
            startAnalyzer({}, {QStringLiteral("--baud"), QStringLiteral("9600")}));
        sent = m_data.filePath(QStringLiteral("route file.txt"));
        QFile file(sent);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(loggedData(2000));
        file.close();
        store("Files", "Current", sent);
        store("Files", "UseDir", QStringLiteral("True"));
        ASSERT_FALSE(start().isEmpty()) << session.programOutput().toStdString();
        // The list selects the current file once the tree has walked to its folder; until then
        // F6 finds nothing to send and beeps.
        QElapsedTimer waited;
        waited.start();
        bool announced = false;
        while (!announced && waited.elapsed() < kEndMs) {
            session.keys({QStringLiteral("F6")});
            announced = !m_analyzer.waitForLine(QStringLiteral("announced"), 1000).isEmpty();
        }
        ASSERT_TRUE(announced) << session.programOutput().toStdString();
    }

    // The analyzer got 01h as the last byte of the file: it says "abort after", and never
    // "received", which it would for anything after the 01h. The record has the send as
    // aborted.
    void expectSendAborted(const QString &sent)
    {
        const QString aborted = m_analyzer.waitForLine(QStringLiteral("abort after "), kEndMs);
        ASSERT_FALSE(aborted.isEmpty()) << m_analyzer.output().toStdString();
        EXPECT_FALSE(m_analyzer.output().contains(QLatin1String("received ")))
            << m_analyzer.output().toStdString();
        const QList<TransferRecordEntry> entries = TransferRecord().read();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].direction, QStringLiteral("send"));
        EXPECT_EQ(entries[0].file, sent);
        EXPECT_EQ(entries[0].ending, QStringLiteral("aborted at the PC"));
        EXPECT_GE(entries[0].bytes, aborted.mid(12).toLongLong()) << "no more reached the line";
    }

    // Sends the signal; the program ends by itself with exit code 0.
    void endBy(int signalNumber)
    {
        session.signalProgram(signalNumber);
        ASSERT_TRUE(session.waitForProgramEnd(kEndMs)) << "still running after the signal";
        EXPECT_TRUE(session.programExitedNormally()) << "ended by the signal itself";
        EXPECT_EQ(session.programExitCode(), 0) << session.programOutput().toStdString();
    }

    // The receive's one entry in the record: its data kept in a file of the start-up folder
    // named after the kind, byte for byte the start of what the analyzer sent, the temporary
    // file gone; and the record's two lines, the receive's naming the temporary file.
    void expectReceiveKept(const QByteArray &sent, const char *ending)
    {
        const TransferRecord record;
        const QList<TransferRecordEntry> entries = record.read();
        ASSERT_EQ(entries.size(), 1) << contentsOf(record.path()).toStdString();
        const TransferRecordEntry &entry = entries[0];
        EXPECT_EQ(entry.direction, QStringLiteral("receive"));
        EXPECT_EQ(entry.ending, QLatin1String(ending));
        EXPECT_EQ(QFileInfo(entry.file).absolutePath(), m_startup.path());
        EXPECT_TRUE(QFileInfo(entry.file).fileName().startsWith(QLatin1String("Logged Data ")))
            << entry.file.toStdString();
        const QByteArray kept = contentsOf(entry.file);
        EXPECT_GT(kept.size(), 0);
        EXPECT_EQ(kept, sent.left(kept.size()));
        EXPECT_EQ(entry.bytes, kept.size());
        EXPECT_EQ(entry.sha256, sha256Of(kept));
        EXPECT_FALSE(QFile::exists(entry.savedFrom)) << entry.savedFrom.toStdString();

        const QList<QByteArray> lines = contentsOf(record.path()).split('\n');
        ASSERT_EQ(lines.size(), 3) << "two lines and the end of the last";
        const std::optional<TransferRecordEntry> first = TransferRecord::parse(lines[0]);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->file, entry.savedFrom);
        EXPECT_TRUE(first->savedFrom.isEmpty());
    }

    // The program started with a route template file selected, opened in the wizard from the
    // keyboard, and its run ID changed from 0042 to 0047 without saving.
    void startEditingTemplate(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(workedExampleFile());
        file.close();
        store("Files", "Current", path);
        store("Files", "UseDir", QStringLiteral("True"));
        ASSERT_FALSE(start().isEmpty()) << session.programOutput().toStdString();
        // Edit > Open Selected Route File Template, once the window shows the file selected.
        ASSERT_TRUE(session.waitForStillScreen());
        const QImage beforeMenu = session.screenshot();
        session.keys({QStringLiteral("alt+e")});
        ASSERT_TRUE(DesktopSession::waitFor([&] { return session.screenshot() != beforeMenu; }));
        ASSERT_TRUE(session.waitForStillScreen());
        session.keys({QStringLiteral("f")});
        const QString wizard =
            session.waitForWindow(QStringLiteral("^Build Route File Template$"), kEndMs);
        ASSERT_FALSE(wizard.isEmpty()) << session.programOutput().toStdString();
        ASSERT_TRUE(session.activate(wizard));
        session.keys({QStringLiteral("End"), QStringLiteral("BackSpace"), QStringLiteral("7")});
        ASSERT_TRUE(session.waitForStillScreen());
        session.keepScreenshot(QStringLiteral("wizard-edited-before-the-end"));
    }

    // The changed template is in a new file of the start-up folder, as the wizard would have
    // saved it; the file it was opened from is as it was.
    void expectTemplateKept(const QString &opened)
    {
        const QStringList kept =
            QDir(m_startup.path()).entryList({QStringLiteral("Unsaved route template *.txt")});
        ASSERT_EQ(kept.size(), 1) << QDir(m_startup.path()).entryList().join(' ').toStdString();
        EXPECT_EQ(contentsOf(m_startup.filePath(kept[0])),
                  QByteArray(workedExampleFile()).replace("RUN ID=0042", "RUN ID=0047"));
        EXPECT_EQ(contentsOf(opened), workedExampleFile());
    }

    // What the close saves is saved: the window's place among it.
    void expectSettingsSaved()
    {
        EXPECT_NE(stored("Display", "Left"), QStringLiteral("absent"));
        EXPECT_NE(stored("Display", "ViewMode"), QStringLiteral("absent"));
    }

    DesktopSession session;
    SimulatedAnalyzer m_analyzer;
    QTemporaryDir m_data;
    QTemporaryDir m_startup;
    QTemporaryDir m_received; // what the analyzer stores of a file sent to it
};

class SessionEndBySignal : public SessionEnd, public ::testing::WithParamInterface<Ending>
{
};

// Idle, the window moved away from where it opened: the place it was moved to is stored.
TEST_P(SessionEndBySignal, IdleSavesTheSettingsAndExitsWithZero)
{
    const QString window = start();
    ASSERT_FALSE(window.isEmpty()) << session.programOutput().toStdString();
    const QRect before = session.frameOf(window);
    session.tool(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), window,
                                             QStringLiteral("210"), QStringLiteral("170")});
    ASSERT_TRUE(DesktopSession::waitFor([&] { return session.frameOf(window) != before; }));
    const QRect moved = session.frameOf(window);
    session.keepScreenshot(QStringLiteral("moved-before-the-signal"));
    endBy(GetParam().signalNumber);
    EXPECT_NEAR(stored("Display", "Left").toInt(), moved.x() * 15, 15);
    EXPECT_NEAR(stored("Display", "Top").toInt(), moved.y() * 15, 15);
    EXPECT_NEAR(stored("Display", "Width").toInt(), moved.width() * 15, 15);
}

// The analyzer gets 01h as the last byte of the file: it says "abort after", and never
// "received", which it would for anything after the 01h.
TEST_P(SessionEndBySignal, DuringASendTheAnalyzerGetsTheAbortByteLast)
{
    QString sent;
    ASSERT_NO_FATAL_FAILURE(startSending(sent));
    endBy(GetParam().signalNumber);
    expectSendAborted(sent);
    expectSettingsSaved();
}

TEST_P(SessionEndBySignal, DuringAReceiveItIsAbortedAndWhatCameIsKept)
{
    const QByteArray data = loggedData(1000);
    ASSERT_NO_FATAL_FAILURE(startReceiving(data));

    endBy(GetParam().signalNumber);
    EXPECT_FALSE(m_analyzer.waitForLine(QStringLiteral("abort"), kEndMs).isEmpty())
        << "the analyzer got 01h";
    expectReceiveKept(data, "aborted at the PC");
    expectSettingsSaved();
}

TEST_P(SessionEndBySignal, WhileTheSaveDialogIsOpenTheDataIsKeptWhole)
{
    const QByteArray data = loggedData(300);
    ASSERT_NO_FATAL_FAILURE(startAnalyzer(data));
    ASSERT_FALSE(start().isEmpty()) << session.programOutput().toStdString();
    ASSERT_NO_FATAL_FAILURE(receiveLoggedData());
    const QString dialog = session.waitForWindow(QStringLiteral("^Save Logged Data$"), kEndMs);
    ASSERT_FALSE(dialog.isEmpty());
    session.keepScreenshot(QStringLiteral("save-dialog-before-the-signal"));

    endBy(GetParam().signalNumber);
    expectReceiveKept(data, "complete");
    EXPECT_EQ(contentsOf(TransferRecord().read().value(0).file), data);
    expectSettingsSaved();
}

TEST_P(SessionEndBySignal, WithTheWizardOpenTheUnsavedTemplateIsKept)
{
    const QString opened = m_startup.filePath(QStringLiteral("route 42.txt"));
    ASSERT_NO_FATAL_FAILURE(startEditingTemplate(opened));
    endBy(GetParam().signalNumber);
    expectTemplateKept(opened);
    expectSettingsSaved();
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEndBySignal, ::testing::Values(kTerm, kHangup),
                         [](const auto &run) { return std::string(run.param.name); });

// Ctrl+C in the terminal the program was started from ends it as cleanly.
TEST_F(SessionEnd, InterruptFromTheTerminalSavesTheSettingsAndExitsWithZero)
{
    ASSERT_FALSE(start().isEmpty()) << session.programOutput().toStdString();
    endBy(kInterrupt.signalNumber);
    expectSettingsSaved();
}

// Qt ends the program itself when its X connection breaks (exit code 1, its own message): what
// needs no display is still done on the way out.
TEST_F(SessionEnd, XServerGoneDuringAReceiveAbortsItAndKeepsWhatCame)
{
    const QByteArray data = loggedData(1000);
    ASSERT_NO_FATAL_FAILURE(startReceiving(data));

    session.killServer();
    ASSERT_TRUE(session.waitForProgramEnd(kEndMs)) << "still running without a display";
    EXPECT_TRUE(session.programExitedNormally()) << session.programOutput().toStdString();
    EXPECT_FALSE(m_analyzer.waitForLine(QStringLiteral("abort"), kEndMs).isEmpty())
        << "the analyzer got 01h";
    expectReceiveKept(data, "aborted at the PC");
    expectSettingsSaved();
}

TEST_F(SessionEnd, XServerGoneWithTheWizardOpenKeepsTheUnsavedTemplate)
{
    const QString opened = m_startup.filePath(QStringLiteral("route 42.txt"));
    ASSERT_NO_FATAL_FAILURE(startEditingTemplate(opened));
    session.killServer();
    ASSERT_TRUE(session.waitForProgramEnd(kEndMs)) << "still running without a display";
    EXPECT_TRUE(session.programExitedNormally()) << session.programOutput().toStdString();
    expectTemplateKept(opened);
    expectSettingsSaved();
}

TEST_F(SessionEnd, XServerGoneDuringASendAbortsIt)
{
    QString sent;
    ASSERT_NO_FATAL_FAILURE(startSending(sent));
    session.killServer();
    ASSERT_TRUE(session.waitForProgramEnd(kEndMs)) << "still running without a display";
    EXPECT_TRUE(session.programExitedNormally()) << session.programOutput().toStdString();
    expectSendAborted(sent);
    expectSettingsSaved();
}

} // namespace
