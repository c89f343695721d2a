#include "transfer/TransferController.h"
#include "core/Catalogue.h"
#include "core/Paths.h"
#include "core/PrivateTempFolder.h"
#include "platform/Beep.h"
#include "platform/TextBox.h"
#include "support/FileContents.h"
#include "support/FileSizeLimit.h"
#include "support/HardNames.h"
#include "support/NotificationServer.h"
#include "support/ScriptedPrompt.h"
#include "support/SimulatedAnalyzer.h"
#include "transfer/AnalyzerModels.h"
#include "transfer/DeviceTest.h"
#include "transfer/TransferNotifier.h"
#include "transfer/TransferPace.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::MessageIcon;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Random bytes of every value but the analyzer's end and abort bytes; for the KEL analyzer,
// whose line has 7 data bits, every 7-bit value.
QByteArray randomData(qsizetype size, qint32 model = KelAnalyzer)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    const int values = model == KelAnalyzer ? 128 : 256;
    for (char &byte : data) {
        do {
            byte = static_cast<char>(generator.bounded(values));
        } while (byte == Protocol::kAbort || byte == Protocol::kEnd);
    }
    return data;
}

// Random bytes of every value, the protocol's own among them.
QByteArray anyBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    for (char &byte : data)
        byte = static_cast<char>(generator.bounded(256));
    return data;
}

QByteArray sha256Of(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray withoutFillers(QByteArray data)
{
    data.removeIf(
        [](char byte) { return byte == Protocol::kDropVT || byte == Protocol::kDropDC3; });
    return data;
}

class TransferTest : public ::testing::Test
{
protected:
    // The time-out tests' own short inactivity limit.
    static constexpr int kShortLimitMs = 400;
    void useShortLimit()
    {
        TransferTimings timings = quickTimings();
        timings.inactivityMs = kShortLimitMs;
        m_controller.setTimings(timings);
    }

    static TransferTimings quickTimings()
    {
        TransferTimings timings;
        timings.inactivityMs = 10000; // ample even for a slow machine: only the time-out tests wait
        timings.openPauseMs = 10;
        timings.announcePauseMs = 10;
        timings.abortPauseMs = 50;
        return timings;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid() && m_target.isValid());
        Transfer::TransferMode = TransferState::Idle;
        Config::Serial.Compat = false;
        platform::setBeepHandler([this] { ++m_beeps; });
        m_controller.setRecord(TransferRecord(m_target.filePath("transfers.log")));
        m_controller.setSelectedFolder([this] { return m_target.path(); });
        m_controller.setSelectedFile([this] { return m_selectedFile; });
        m_controller.setFilePathHandler([this](const QString &path) { m_shownPath = path; });
        QObject::connect(&m_controller, &TransferController::statusText,
                         [this](const QString &text) { m_status = text; });
    }

    void TearDown() override
    {
        m_controller.ShutDown();
        platform::setBeepHandler({});
    }

    // Selects the model and points its port, COM1, at that device. A pseudo-terminal takes any
    // rate, and a send is held to the line's rate: tests that are not about the rate use a
    // fast one.
    void useDevice(const QString &path, qint32 model = KelAnalyzer,
                   const QString &baud = QStringLiteral("4000000"))
    {
        Config::Serial.Analyzer = model;
        Config::Serial.Models[static_cast<std::size_t>(model)].Port = 1;
        Config::Serial.Models[static_cast<std::size_t>(model)].Baud = baud;
        Config::Serial.PortDevices[0] = path;
        m_controller.InitCommX();
    }

    // Starts the analyzer as that model and points COM1 at it.
    void startAnalyzer(qint32 model, QStringList arguments = {})
    {
        arguments << QStringLiteral("--model")
                  << (model == KelAnalyzer ? QStringLiteral("kel") : QStringLiteral("dax"))
                  << QStringLiteral("--data") << m_data.path() << QStringLiteral("--gap")
                  << QStringLiteral("400");
        m_analyzer = std::make_unique<SimulatedAnalyzer>();
        const QString path = m_analyzer->start(arguments);
        ASSERT_FALSE(path.isEmpty()) << "analyzer-sim did not start";
        useDevice(path, model);
    }

    void transferAsOrdinaryUser();

    void dataFile(const char *kind, const QByteArray &content)
    {
        writeFile(m_data.filePath(QLatin1String(kind)), content);
    }

    bool waitForEnd(int timeoutMs = 10000)
    {
        if (m_ended.count() > m_endsSeen) {
            ++m_endsSeen;
            return true;
        }
        const bool ended = m_ended.wait(timeoutMs);
        if (ended)
            ++m_endsSeen;
        return ended;
    }

    QString target(const char *name) const { return m_target.filePath(QLatin1String(name)); }

    // The texts of the boxes shown with that title.
    QStringList boxes(const QString &title) const
    {
        QStringList texts;
        for (const platform::MessageRequest &request : m_prompt.messages)
            if (request.title == title)
                texts << request.text;
        return texts;
    }
    QStringList errorLogBoxes() const { return boxes(LoadText(Text::T1152_ErrorsDuringTransfer)); }

    QTemporaryDir m_data;
    QTemporaryDir m_target;
    ScriptedPrompt m_prompt;
    TransferController m_controller{quickTimings()};
    QSignalSpy m_ended{&m_controller, &TransferController::transferEnded};
    int m_endsSeen = 0;
    std::unique_ptr<SimulatedAnalyzer> m_analyzer;
    int m_beeps = 0;
    QString m_selectedFile;
    QString m_shownPath;
    QString m_status;
};

// Each kind the menus offer asks the analyzer for its own code: the saved file is that kind's.
TEST_F(TransferTest, EveryKindOfBothModelsRequestsItsCode)
{
    const std::map<qint32, QStringList> files{
        {KelAnalyzer, {"LoggedData", "Calibration", "RouteAll", "RouteModified", "Setup"}},
        {DaxAnalyzer,
         {"LoggedSiteData", "LibraryNames", "FullSetup", "GeneralSetup", "UserGasLibrary",
          "ReportDefinition", "LocationList", "SupplementalLocationList"}},
    };
    for (const auto &[model, names] : files) {
        for (const QString &name : names)
            writeFile(m_data.filePath(name), "content of " + name.toLatin1() + "\r\n");
        startAnalyzer(model);
        for (int index = 0; index < names.size(); ++index) {
            const quint8 code = *codeForMenuIndex(model, index);
            const QString saved = m_target.filePath(QString::number(model) + names[index]);
            m_prompt.chooseFile(saved);
            m_controller.RequestData(code);
            ASSERT_TRUE(waitForEnd()) << names[index].toStdString();
            EXPECT_EQ(contentsOf(saved), "content of " + names[index].toLatin1() + "\r\n");
            EXPECT_EQ(m_prompt.saves.back().title,
                      LoadText(Text::T1196_Save) + ' ' + DataKindName(model, code));
            EXPECT_EQ(m_shownPath, saved);
            EXPECT_EQ(m_status, "Transfer Complete");
        }
    }
    EXPECT_TRUE(errorLogBoxes().isEmpty());
    EXPECT_EQ(m_beeps, 0);
}

// 10 MiB of every byte value but the end and abort bytes arrive unchanged on the DAX
// analyzer's 8-bit line; the analyzer's filler bytes, in the data and mixed in, are dropped.
TEST_F(TransferTest, LargeReceiveArrivesByteForByte)
{
    const QByteArray data = randomData(10 * 1024 * 1024, DaxAnalyzer);
    writeFile(m_data.filePath("LoggedSiteData"), data);
    startAnalyzer(DaxAnalyzer, {"--noise"});
    m_selectedFile = target("old name.txt");
    m_prompt.chooseFile(target("old name.txt"));
    m_controller.RequestData(9);
    ASSERT_TRUE(waitForEnd(60000));
    const QByteArray expected = withoutFillers(data);
    const QByteArray saved = contentsOf(target("old name.txt"));
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected);
    EXPECT_EQ(Transfer::RxFile.Size, expected.size());
    EXPECT_TRUE(Transfer::RxFile.Path.isEmpty());
    const platform::SaveFileRequest &request = m_prompt.saves.back();
    EXPECT_EQ(request.title, "Save Logged Data");
    EXPECT_EQ(request.startFolder, m_target.path());
    EXPECT_EQ(request.fileName, "old name.txt");
    EXPECT_EQ(request.filter, LoadText(Text::T1112_TextFilesTxtTxt));
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_EQ(QDir(GetTempDir()).entryList(QDir::Files), QStringList{"VELD.ERR"});
}

// The file goes out unchanged right after the announce byte, in both pump modes, and the
// analyzer's acknowledgement ends the send.
TEST_F(TransferTest, SendArrivesByteForByteInBothModes)
{
    for (const bool compat : {false, true}) {
        const QByteArray data = randomData(compat ? 20000 : 400000, DaxAnalyzer) + "last";
        const QString path = target(compat ? "compat.txt" : "fast.txt");
        writeFile(path, data);
        const QString store = m_target.filePath(compat ? "store-compat" : "store-fast");
        QDir().mkpath(store);
        startAnalyzer(KelAnalyzer, {"--store", store});
        Config::Serial.Compat = compat;
        qint64 mostQueued = 0;
        const auto watch =
            QObject::connect(&m_controller, &TransferController::progressChanged, [&] {
                mostQueued = std::max(mostQueued, m_controller.port().OutCount());
            });
        ASSERT_TRUE(m_controller.TxStart(path));
        EXPECT_EQ(m_status, "Sending 0%");
        ASSERT_TRUE(waitForEnd(30000));
        QObject::disconnect(watch);
        EXPECT_EQ(contentsOf(store + "/received-1"), data) << "compat " << compat;
        EXPECT_EQ(m_status, "Transfer Complete");
        EXPECT_LE(mostQueued, compat ? 1 : 64);
        EXPECT_TRUE(Transfer::TxFile.Path.isEmpty());
    }
    EXPECT_TRUE(errorLogBoxes().isEmpty());
}

// The KEL analyzer's line has 7 data bits, so no byte from it has bit 7 set, whatever a line
// that refused the setting (a pseudo-terminal) or an emulated UART passes: the data is stored as
// the real line delivers it, and a byte that is 01h or 1Ah in 7 bits is the protocol's.
TEST_F(TransferTest, KelDataIsStoredAsItsSevenBitLineCarriesIt)
{
    dataFile("LoggedData", "\xC1\xE2\xB3 plain \xFF\x7F\x80");
    dataFile("Setup", "kept \x9A dropped");
    startAnalyzer(KelAnalyzer);
    m_prompt.chooseFile(target("kel.txt"));
    m_controller.RequestData(4);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(contentsOf(target("kel.txt")), QByteArray("\x41\x62\x33 plain \x7F\x7F\x00", 13));
    m_prompt.chooseFile(target("setup.txt"));
    m_controller.RequestData(7);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(contentsOf(target("setup.txt")), "kept ");
    EXPECT_EQ(m_status, "Transfer Complete");
}

TEST_F(TransferTest, HardNamesAreSentAndSavedByTheirBytes)
{
    HardNames names;
    ASSERT_TRUE(names.isValid());
    const QString store = m_target.filePath("store");
    QDir().mkpath(store);
    writeFile(m_data.filePath("LoggedData"), "logged\r\n");
    startAnalyzer(KelAnalyzer, {"--store", store});
    int sent = 0;
    for (const QByteArray &name : HardName::all()) {
        SCOPED_TRACE(name.toHex().toStdString());
        ASSERT_TRUE(m_controller.TxStart(names.filePath(name)));
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(m_status, "Transfer Complete");
        EXPECT_EQ(contentsOf(store + "/received-" + QString::number(++sent)), name);
    }
    const QString saved = names.filePath("\xFE\xFF saved\n100%.txt");
    m_prompt.chooseFile(saved);
    m_controller.RequestData(4);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(contentsOf(saved), "logged\r\n");
    EXPECT_EQ(m_shownPath, saved);
    EXPECT_TRUE(errorLogBoxes().isEmpty());
}

TEST_F(TransferTest, AnalyzerTextDuringASendIsShownAfterIt)
{
    writeFile(target("route.txt"), "ROUTE DATABASE\r\nEND\r\n");
    startAnalyzer(KelAnalyzer, {"--text", "E7 \x0bRoute\x13 memory full"});
    ASSERT_TRUE(m_controller.TxStart(target("route.txt")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(errorLogBoxes(), QStringList{"E7 Route memory full"});
    EXPECT_EQ(m_status, "Transfer Complete");
}

// A silent analyzer ends the receive after the inactivity limit; the user may still save.
TEST_F(TransferTest, SilentAnalyzerTimesOut)
{
    useShortLimit();
    startAnalyzer(KelAnalyzer, {"--silent"});
    m_prompt.chooseFile(target("nothing.txt"));
    m_controller.RequestData(4);
    EXPECT_EQ(Transfer::TransferMode, TransferState::Receiving);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(errorLogBoxes(), QStringList{LoadText(Text::T1157_NoDataReceivedFor)});
    EXPECT_EQ(m_prompt.saves.size(), 1u);
    EXPECT_EQ(m_status, "Transfer Aborted");
    EXPECT_TRUE(m_analyzer->output().contains("request 4 LoggedData"));
    EXPECT_FALSE(m_analyzer->output().contains("abort"));
}

// A receive that brought nothing and was not saved leaves no empty file in the temporary folder:
// one a day of time-outs would pile up there.
TEST_F(TransferTest, UnsavedEmptyReceiveLeavesNoTemporaryFile)
{
    useShortLimit();
    startAnalyzer(KelAnalyzer, {"--silent"});
    QString temporary;
    m_prompt.whileSaving = [&] { temporary = Transfer::RxFile.Path; };
    m_prompt.chooseFile(std::nullopt);
    m_controller.RequestData(4);
    ASSERT_TRUE(waitForEnd());
    ASSERT_FALSE(temporary.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_TRUE(m_prompt.messages.empty() || !m_prompt.messages.back().text.contains(temporary))
        << "no word of data kept in a file that is not there";
}

// Code 14 waits for the analyzer however long it takes; meanwhile further requests only beep
// and the port may not be tested. The user's abort reaches the analyzer.
TEST_F(TransferTest, Code14WaitsUntilAbortedAndRefusesSecondRequests)
{
    useShortLimit();
    startAnalyzer(KelAnalyzer, {"--silent"});
    QSignalSpy cursor(&m_controller, &TransferController::cursorBusy);
    m_controller.RequestData(Protocol::kUntimedCode);
    QSignalSpy none(&m_controller, &TransferController::transferEnded);
    EXPECT_FALSE(none.wait(3 * kShortLimitMs));
    EXPECT_EQ(Transfer::TransferMode, TransferState::Receiving);

    m_controller.RequestData(4);
    EXPECT_FALSE(m_controller.TxStart(target("any.txt")));
    EXPECT_EQ(m_beeps, 2);
    ASSERT_EQ(cursor.count(), 1);
    EXPECT_TRUE(cursor.first().at(0).toBool());
    EXPECT_FALSE(Transfer::deviceOpens(m_controller.port().device()));
    EXPECT_EQ(boxes(LoadText(Text::T1109_ProgramError)),
              QStringList{LoadText(Text::T1174_CanNotCallTestPort)});
    EXPECT_TRUE(m_controller.port().isOpen());

    m_prompt.chooseFile(std::nullopt);
    m_controller.AbortTransfer();
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(m_analyzer->waitForLine("abort").isEmpty());
    EXPECT_EQ(m_analyzer->output().count("request"), 1);
    EXPECT_EQ(m_status, "Transfer Aborted");
    EXPECT_TRUE(errorLogBoxes().isEmpty());
    EXPECT_FALSE(m_controller.port().isOpen());
    EXPECT_FALSE(cursor.last().at(0).toBool());
}

// The analyzer aborting keeps what it sent before; so does the user aborting.
TEST_F(TransferTest, AbortFromEitherSideDuringAReceive)
{
    const QByteArray data = randomData(60000);
    writeFile(m_data.filePath("LoggedData"), data);

    startAnalyzer(KelAnalyzer, {"--abort-after", "1000"});
    m_prompt.chooseFile(target("analyzer.txt"));
    m_controller.RequestData(4);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(contentsOf(target("analyzer.txt")), withoutFillers(data.left(1000)));
    EXPECT_EQ(m_status, "Transfer Aborted");

    startAnalyzer(KelAnalyzer, {"--baud", "100000"});
    m_prompt.chooseFile(target("user.txt"));
    m_controller.RequestData(4);
    QSignalSpy status(&m_controller, &TransferController::statusText);
    while (Transfer::RxFile.Count < 2000 && status.wait(2000)) {
    }
    m_controller.AbortTransfer();
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(m_analyzer->waitForLine("abort").isEmpty());
    const QByteArray saved = contentsOf(target("user.txt"));
    EXPECT_GE(saved.size(), 2000);
    EXPECT_LT(saved.size(), data.size());
    EXPECT_TRUE(withoutFillers(data).startsWith(saved));
    EXPECT_EQ(m_status, "Transfer Aborted");
    EXPECT_TRUE(errorLogBoxes().isEmpty());
}

// A slow receive keeps its bytes on disk as they come, not in memory until the end: the
// temporary file grows while the analyzer still talks, and between events it holds every byte
// counted so far.
TEST_F(TransferTest, ReceivedBytesReachTheTemporaryFileWhileTheReceiveRuns)
{
    const QByteArray data = randomData(3000);
    dataFile("LoggedData", data);
    startAnalyzer(KelAnalyzer, {"--baud", "9600"});
    m_prompt.chooseFile(target("slow.txt"));
    m_controller.RequestData(4);
    QSignalSpy status(&m_controller, &TransferController::statusText);
    qint64 onDisk = 0;
    while (Transfer::TransferMode == TransferState::Receiving && onDisk < 500 &&
           status.wait(2000)) {
        onDisk = contentsOf(Transfer::RxFile.Path).size();
        EXPECT_EQ(onDisk, Transfer::RxFile.Count);
    }
    EXPECT_GE(onDisk, 500);
    EXPECT_EQ(Transfer::TransferMode, TransferState::Receiving);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(contentsOf(target("slow.txt")), withoutFillers(data));
}

TEST_F(TransferTest, AbortFromEitherSideDuringASend)
{
    writeFile(target("big.txt"), randomData(30000) + "end");

    startAnalyzer(KelAnalyzer, {"--abort-after", "100"});
    ASSERT_TRUE(m_controller.TxStart(target("big.txt")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_status, "Transfer Aborted");
    EXPECT_TRUE(errorLogBoxes().isEmpty());

    startAnalyzer(KelAnalyzer, {"--silent"});
    ASSERT_TRUE(m_controller.TxStart(target("big.txt")));
    QSignalSpy status(&m_controller, &TransferController::statusText);
    while (m_status != LoadText(Text::T1099_WaitingForAnalyzerResponse) && status.wait(2000)) {
    }
    EXPECT_EQ(m_status, "Waiting for analyzer response...");
    m_controller.AbortTransfer();
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(m_analyzer->waitForLine("abort").isEmpty());
    EXPECT_EQ(errorLogBoxes(), QStringList{"Transfer aborted at PC"});
    EXPECT_EQ(m_status, "Transfer Aborted");
}

// Cancelling the Save dialog keeps everything in the temporary file and says where it is; the
// next receive gets a file of its own.
TEST_F(TransferTest, CancelledSaveKeepsTheData)
{
    writeFile(m_data.filePath("Setup"), "setup data");
    startAnalyzer(KelAnalyzer);
    m_prompt.chooseFile(std::nullopt);
    m_controller.RequestData(7);
    ASSERT_TRUE(waitForEnd());
    const QString kept = Transfer::RxFile.Path;
    EXPECT_EQ(contentsOf(kept), "setup data");
    ASSERT_FALSE(m_prompt.messages.empty());
    EXPECT_TRUE(m_prompt.messages.back().text.contains(kept));
    EXPECT_TRUE(m_prompt.saves.back().fileName.isEmpty());
    EXPECT_TRUE(m_shownPath.isEmpty());
    EXPECT_EQ(m_status, "Transfer Complete");

    m_prompt.chooseFile(target("setup.txt"));
    m_controller.RequestData(7);
    ASSERT_TRUE(waitForEnd());
    EXPECT_NE(Transfer::RxFile.Name, QFileInfo(kept).fileName());
    EXPECT_EQ(contentsOf(kept), "setup data");
    EXPECT_EQ(contentsOf(target("setup.txt")), "setup data");
}

// The temporary file is the user's alone, but the saved data is an ordinary file of theirs:
// new or replacing an old one, it gets the permissions any new file in that folder gets.
TEST_F(TransferTest, SavedDataHasTheUsersUsualPermissions)
{
    QFile plain(target("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QFileDevice::Permissions usual = plain.permissions();
    ASSERT_TRUE(usual.testFlag(QFileDevice::ReadOther) || usual.testFlag(QFileDevice::ReadGroup));
    writeFile(target("old.txt"), "old");
    ASSERT_TRUE(
        QFile::setPermissions(target("old.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    writeFile(m_data.filePath("Setup"), "setup data");
    startAnalyzer(KelAnalyzer);
    for (const char *name : {"new.txt", "old.txt"}) {
        m_prompt.chooseFile(target(name));
        m_controller.RequestData(7);
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(contentsOf(target(name)), "setup data");
        EXPECT_EQ(QFile::permissions(target(name)), usual) << name;
    }
}

// The line going away ends the transfer once, as aborted, with the port closed; what arrived
// before can still be saved.
TEST_F(TransferTest, LostLineEndsAReceiveOnce)
{
    const QByteArray data = randomData(20000);
    writeFile(m_data.filePath("LoggedData"), data);
    startAnalyzer(KelAnalyzer, {"--hangup-after", "3000"});
    m_prompt.chooseFile(target("partial.txt"));
    m_controller.RequestData(4);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(contentsOf(target("partial.txt")), withoutFillers(data.left(3000)));
    EXPECT_EQ(m_status, "Transfer Aborted");
    ASSERT_EQ(errorLogBoxes().size(), 1);
    EXPECT_TRUE(errorLogBoxes().front().startsWith(LoadText(Text::T1363_TheConnectionToThe)));
    EXPECT_FALSE(m_controller.port().isOpen());
    QSignalSpy more(&m_controller, &TransferController::transferEnded);
    EXPECT_FALSE(more.wait(300));
}

TEST_F(TransferTest, LostLineEndsASendOnce)
{
    writeFile(target("long.txt"), randomData(200000));
    startAnalyzer(KelAnalyzer, {"--hangup-after", "5000"});
    ASSERT_TRUE(m_controller.TxStart(target("long.txt")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_status, "Transfer Aborted");
    ASSERT_EQ(errorLogBoxes().size(), 1);
    EXPECT_TRUE(errorLogBoxes().front().startsWith(LoadText(Text::T1363_TheConnectionToThe)));
    EXPECT_FALSE(m_controller.port().isOpen());
    EXPECT_TRUE(Transfer::TxFile.Path.isEmpty());
    QSignalSpy more(&m_controller, &TransferController::transferEnded);
    EXPECT_FALSE(more.wait(300));
}

// A send keeps to the line's rate where the pseudo-terminal's queue says nothing: when it is
// aborted halfway, the analyzer has had about what the bar showed, the rest of the file never
// reached it, and the record counts and hashes only what it got, in both pump modes.
TEST_F(TransferTest, AbortedSendRecordsWhatTheLineDelivered)
{
    const QByteArray data = randomData(8000, DaxAnalyzer);
    writeFile(target("paced.txt"), data);
    constexpr int kBaud = 19200;
    constexpr qint64 kPerSecond = kBaud / 10;
    // The window, and what a loaded machine may let the analyzer lag behind the line.
    constexpr qint64 kSlack = 64 + kPerSecond / 4;
    for (const bool compat : {false, true}) {
        SCOPED_TRACE(compat ? "compat" : "window");
        startAnalyzer(DaxAnalyzer, {"--baud", QString::number(kBaud), "--tell-received"});
        useDevice(Config::Serial.PortDevices[0], DaxAnalyzer, QString::number(kBaud));
        Config::Serial.Compat = compat;
        ASSERT_TRUE(m_controller.TxStart(target("paced.txt")));
        // The analyzer's latest word on what it has; the line is paced, so a look every few
        // milliseconds keeps up with it.
        qint64 got = 0;
        QElapsedTimer clock;
        clock.start();
        while (got < 3000 && clock.elapsed() < 20000) {
            QTest::qWait(5);
            const QString output = m_analyzer->output();
            const qsizetype last = output.lastIndexOf("\ngot ");
            if (last >= 0)
                got = output.mid(last + 1).section('\n', 0, 0).section(' ', 1, 1).toLongLong();
        }
        ASSERT_GE(got, 3000);
        const qint64 shown = Transfer::TxFile.Count;
        EXPECT_LE(qAbs(shown - got), kSlack) << shown << " shown, " << got << " got";
        m_controller.AbortTransfer();
        ASSERT_TRUE(waitForEnd());
        const QString abort = m_analyzer->waitForLine("abort after ");
        ASSERT_FALSE(abort.isEmpty()) << m_analyzer->output().toStdString();
        const qint64 delivered = abort.section(' ', 2, 2).toLongLong();
        EXPECT_LT(delivered, data.size() / 2);
        const TransferRecordEntry entry = m_controller.record().read().back();
        EXPECT_EQ(entry.ending, "aborted at the PC");
        EXPECT_LE(qAbs(entry.bytes - delivered), kSlack)
            << entry.bytes << " recorded, " << delivered << " delivered";
        EXPECT_EQ(entry.sha256, sha256Of(data.left(entry.bytes)));
    }
}

// An adapter pulled out in the middle of a send, after the analyzer said something: the box
// says first that the line is gone, then what the analyzer said.
TEST_F(TransferTest, LostLineComesFirstInTheErrorBox)
{
    int far = -1;
    int terminal = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&far, &terminal, name, nullptr, nullptr), 0);
    ::close(terminal);
    useDevice(QString::fromLatin1(name), DaxAnalyzer, QStringLiteral("9600"));
    writeFile(target("long.txt"), randomData(20000, DaxAnalyzer));
    ASSERT_TRUE(m_controller.TxStart(target("long.txt")));
    ASSERT_EQ(::write(far, "E5 checksum", 11), 11);
    QSignalSpy progress(&m_controller, &TransferController::progressChanged);
    while (Transfer::TxFile.Count < 200 && progress.wait(2000)) {
    }
    ASSERT_GE(Transfer::TxFile.Count, 200);
    ::close(far);
    ASSERT_TRUE(waitForEnd());
    const QString lost = LoadText(Text::T1363_TheConnectionToThe) + ' ' +
                         LoadText(Text::T1489_TheSerialAdapterWas) + ' ' +
                         LoadText(Text::T1813_PlugTheAdapterIn) + "\r\n";
    EXPECT_EQ(errorLogBoxes(), QStringList{lost + "E5 checksum"});
    EXPECT_EQ(contentsOf(Transfer::ErrFile.Path), "E5 checksum" + lost.toLatin1());
    EXPECT_EQ(m_status, "Transfer Aborted");
}

TEST_F(TransferTest, PortThatCannotBeOpenedSaysWhy)
{
    Config::Serial.Analyzer = KelAnalyzer;
    Config::Serial.Models[KelAnalyzer].Port = 3;
    Config::Serial.PortDevices[2] = "/dev/ttyKZmissing";
    m_controller.InitCommX();
    QSignalSpy panes(&m_controller, &TransferController::panesEnabled);
    writeFile(target("some.txt"), "x");
    for (const bool send : {false, true}) {
        EXPECT_FALSE(send ? m_controller.TxStart(target("some.txt")) : m_controller.RxStart(4));
        ASSERT_FALSE(m_prompt.messages.empty());
        const platform::MessageRequest &box = m_prompt.messages.back();
        EXPECT_EQ(box.text, LoadText(Text::T1106_CantOpenSerialPort) + "\r\n/dev/ttyKZmissing: " +
                                LoadText(Text::T1361_ThePortsDeviceDoes));
        EXPECT_EQ(Transfer::TransferMode, TransferState::Idle);
        ASSERT_GE(panes.count(), 2);
        EXPECT_TRUE(panes.last().at(0).toBool());
    }
    EXPECT_EQ(m_prompt.messages.size(), 2u);
}

TEST_F(TransferTest, EmptyFileIsNotSent)
{
    startAnalyzer(KelAnalyzer);
    writeFile(target("empty.txt"), {});
    EXPECT_FALSE(m_controller.TxStart(target("empty.txt")));
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text, LoadText(Text::T1108_FileIsEmptyNothing));
    EXPECT_EQ(m_prompt.messages[0].icon, MessageIcon::Information);
    EXPECT_FALSE(m_controller.port().isOpen());
}

// A temporary folder that fills up stops the receive with a message; what was written is kept
// and offered for saving.
TEST_F(TransferTest, FullTemporaryFolderKeepsWhatWasWritten)
{
    const QByteArray data = randomData(2 * 1024 * 1024);
    writeFile(m_data.filePath("LoggedData"), data);
    startAnalyzer(KelAnalyzer);
    m_prompt.chooseFile(target("kept.txt"));
    bool ended = false;
    {
        const FileSizeLimit limit(256 * 1024);
        ASSERT_TRUE(limit.active());
        m_controller.RequestData(4);
        ended = waitForEnd();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(m_status, "Transfer Aborted");
    EXPECT_FALSE(m_analyzer->waitForLine("abort").isEmpty());
    const QStringList stored = boxes(QString());
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_TRUE(stored.front().startsWith(LoadText(Text::T1364_TheReceivedDataCould)));
    const QByteArray kept = contentsOf(target("kept.txt"));
    EXPECT_EQ(kept.size(), 256 * 1024);
    EXPECT_TRUE(withoutFillers(data).startsWith(kept));
}

TEST_F(TransferTest, StatusTextFollowsTheTransfer)
{
    m_controller.ViewTransferErrors();
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text, "No errors occurred during the last transfer");

    Transfer::TransferAborted = false;
    Transfer::TransferComplete = false;
    m_controller.UpdateProgress();
    EXPECT_EQ(m_status, "Idle");
    Transfer::TransferMode = TransferState::Receiving;
    Transfer::RxFile.Count = 250;
    m_controller.UpdateProgress();
    EXPECT_EQ(m_status, "Receiving 200 bytes...");
    Transfer::TransferMode = TransferState::Sending;
    Transfer::TxFile.Size = 3;
    Transfer::TxFile.Count = 2;
    Transfer::SendDone = false;
    QSignalSpy progress(&m_controller, &TransferController::progressChanged);
    m_controller.UpdateProgress();
    EXPECT_EQ(m_status, "Sending 67%");
    EXPECT_EQ(progress.last().at(0).toInt(), 66);
    Transfer::SendDone = true;
    m_controller.UpdateProgress();
    EXPECT_EQ(m_status, "Waiting for analyzer response...");
    Transfer::TransferMode = TransferState::Idle;
}

TEST_F(TransferTest, SettingsAppliedWithoutOpeningThePort)
{
    Config::Serial.Analyzer = DaxAnalyzer;
    Config::Serial.Models[DaxAnalyzer] = {0, "4800"};
    Config::Serial.PortDevices[0] = "/dev/ttyKZone";
    m_controller.InitCommX();
    EXPECT_EQ(m_controller.portNumber(), 1);
    EXPECT_EQ(m_controller.port().device(), "/dev/ttyKZone");
    EXPECT_EQ(m_controller.port().baudRate(), 4800);
    EXPECT_EQ(m_controller.port().dataBits(), 8);

    Config::Serial.Analyzer = KelAnalyzer;
    Config::Serial.Models[KelAnalyzer] = {2, "fast"};
    Config::Serial.PortDevices[1] = "/dev/ttyKZtwo";
    m_controller.InitCommX();
    EXPECT_EQ(m_controller.port().device(), "/dev/ttyKZtwo");
    EXPECT_EQ(m_controller.port().baudRate(), 4800);
    EXPECT_EQ(m_controller.port().dataBits(), 7);
    EXPECT_FALSE(m_controller.port().isOpen());
    Config::Serial = SerialSettings();
}

} // namespace

namespace {

// The far end of a pseudo-terminal, read on a thread of its own a little at a time, as a slow
// line takes bytes; once told to stop, it reads what is left.
class SlowFarEnd
{
public:
    explicit SlowFarEnd(int fd) : m_fd(fd)
    {
        m_reader = std::thread([this] { run(); });
    }
    ~SlowFarEnd() { finish(); }

    qsizetype count() const { return m_count; }
    // Everything that came, once the line has been quiet for a while.
    QByteArray finish()
    {
        m_stop = true;
        if (m_reader.joinable())
            m_reader.join();
        return m_got;
    }

private:
    void run()
    {
        int quietRounds = 0;
        while (!m_stop || quietRounds < 60) {
            char buffer[512];
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got > 0) {
                m_got.append(buffer, got);
                m_count = m_got.size();
                quietRounds = 0;
            } else {
                ++quietRounds;
            }
            ::usleep(5000);
        }
    }

    int m_fd;
    QByteArray m_got;
    std::atomic<qsizetype> m_count{0};
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
};

} // namespace

// An abort in the middle of a send: the far end gets the announce byte, the start of the file,
// 01h, and nothing after it, in both pump modes, whatever the port had queued. The file holds
// every byte value, so anything after 01h would be the file's.
TEST_F(TransferTest, NothingOfTheFileFollowsTheAbortByte)
{
    const QByteArray data = anyBytes(300000);
    writeFile(target("long.txt"), data);
    for (const bool compat : {false, true}) {
        int far = -1;
        int terminal = -1;
        char name[128] = {};
        ASSERT_EQ(openpty(&far, &terminal, name, nullptr, nullptr), 0);
        ::close(terminal);
        ::fcntl(far, F_SETFL, ::fcntl(far, F_GETFL) | O_NONBLOCK);
        useDevice(QString::fromLatin1(name));
        Config::Serial.Compat = compat;
        QByteArray got;
        {
            SlowFarEnd farEnd(far);
            ASSERT_TRUE(m_controller.TxStart(target("long.txt")));
            QElapsedTimer clock;
            clock.start();
            while (farEnd.count() < 30000 && clock.elapsed() < 20000)
                QTest::qWait(10);
            ASSERT_GE(farEnd.count(), 30000) << "compat " << compat;
            m_controller.AbortTransfer();
            ASSERT_TRUE(waitForEnd());
            got = farEnd.finish();
        }
        ::close(far);
        ASSERT_GE(got.size(), 2);
        EXPECT_EQ(got.front(), Protocol::kAnnounce);
        EXPECT_EQ(got.back(), Protocol::kAbort) << "compat " << compat;
        const QByteArray sent = got.mid(1, got.size() - 2);
        EXPECT_LT(sent.size(), data.size() / 2) << "aborted in the middle";
        EXPECT_TRUE(data.startsWith(sent)) << "compat " << compat;
        EXPECT_EQ(m_status, "Transfer Aborted");
    }
}

// Megabytes of analyzer text after a send: the log keeps all of it, the box shows its
// beginning and where the rest is, opens at once and fits the screen.
TEST_F(TransferTest, LongAnalyzerAnswerShowsInABoxThatFitsTheScreen)
{
    QByteArray answer;
    for (int line = 0; answer.size() < 3 * 1024 * 1024; ++line)
        answer += "E" + QByteArray::number(line) + " the analyzer has more to say\r\n";
    writeFile(m_data.filePath("answer"), answer);
    writeFile(target("route.txt"), "ROUTE\r\n");
    startAnalyzer(KelAnalyzer, {"--text-file", m_data.filePath("answer")});
    ASSERT_TRUE(m_controller.TxStart(target("route.txt")));
    ASSERT_TRUE(waitForEnd(60000));
    EXPECT_EQ(m_status, "Transfer Complete");
    EXPECT_EQ(contentsOf(Transfer::ErrFile.Path), answer);
    ASSERT_EQ(errorLogBoxes().size(), 1);
    const QString shown = errorLogBoxes().front();
    EXPECT_LE(shown.size(), 65 * 1024);
    EXPECT_TRUE(answer.startsWith(shown.left(64 * 1024).toLatin1()));
    EXPECT_TRUE(shown.endsWith(Transfer::ErrFile.Path));
    EXPECT_TRUE(shown.contains(QString::number(answer.size())));

    // The same log through the program's own box.
    platform::setPrompt(nullptr);
    QElapsedTimer clock;
    qint64 openedAfterMs = -1;
    QRect box;
    QString footnote;
    qsizetype paneChars = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *textBox = qobject_cast<platform::TextBox *>(QApplication::activeModalWidget());
        if (!textBox || !textBox->isVisible())
            return;
        look.stop();
        openedAfterMs = clock.elapsed();
        box = textBox->frameGeometry();
        footnote = textBox->footnote()->text();
        paneChars = textBox->textPane()->toPlainText().size();
        textBox->accept();
    });
    look.start(5);
    clock.start();
    m_controller.ViewTransferErrors();
    platform::setPrompt(&m_prompt);
    ASSERT_GE(openedAfterMs, 0) << "no box opened";
    EXPECT_LT(openedAfterMs, 1000);
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(box.height(), screen.height());
    EXPECT_LE(box.width(), screen.width());
    EXPECT_TRUE(footnote.endsWith(Transfer::ErrFile.Path));
    EXPECT_LE(paneChars, 64 * 1024);
}

// Counts past 2^31 bytes: a receive whose count already stands near 2 GiB (set there once the
// request is out, in place of 2 GiB of traffic) counts on and shows it, and a cancelled Save
// still says where the data is; a file of 5 GiB to send keeps its whole size.
TEST_F(TransferTest, ByteCountsGoPastTwoGiB)
{
    const QByteArray data = randomData(5000);
    writeFile(m_data.filePath("LoggedData"), data);
    startAnalyzer(KelAnalyzer, {"--baud", "50000"});
    QStringList texts;
    QObject::connect(&m_controller, &TransferController::statusText,
                     [&](const QString &text) { texts << text; });
    constexpr qint64 kNearly2GiB = (qint64(1) << 31) - 1000;
    m_prompt.chooseFile(std::nullopt);
    m_controller.RequestData(4);
    Transfer::RxFile.Count = kNearly2GiB;
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(Transfer::RxFile.Count, kNearly2GiB + withoutFillers(data).size());
    EXPECT_EQ(contentsOf(Transfer::RxFile.Path), withoutFillers(data));
    const bool countedPast = std::any_of(texts.begin(), texts.end(), [](const QString &text) {
        return text.startsWith("Receiving ") && text.section(' ', 1, 1).toLongLong() > INT32_MAX;
    });
    EXPECT_TRUE(countedPast) << texts.join(" | ").toStdString();
    ASSERT_FALSE(m_prompt.messages.empty());
    EXPECT_TRUE(m_prompt.messages.back().text.contains(Transfer::RxFile.Path));

    constexpr qint64 k5GiB = qint64(5) << 30;
    QFile sparse(target("sparse.bin"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(k5GiB));
    sparse.close();
    startAnalyzer(KelAnalyzer, {"--silent"});
    ASSERT_TRUE(m_controller.TxStart(target("sparse.bin")));
    EXPECT_EQ(Transfer::TxFile.Size, k5GiB);
    Transfer::TxFile.Count = k5GiB / 2;
    m_controller.UpdateProgress();
    EXPECT_EQ(m_status, "Sending 50%");
    m_controller.AbortTransfer();
    ASSERT_TRUE(waitForEnd());
}

namespace {

const char kSharedTemp[] = "KZ_SHARED_TEMP";
const char kTakenTemp[] = "KZ_TAKEN_TEMP";
const char kOrdinaryOut[] = "KZ_ORDINARY_OUT";
constexpr uid_t kOrdinaryUser = 65534;
constexpr uid_t kOtherUser = 65533;

void setMode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

void setOwner(const QString &path, uid_t user)
{
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), user, user), 0) << path.toStdString();
}

struct stat statusOf(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

} // namespace

// The half of the test below that runs as the ordinary user.
void TransferTest::transferAsOrdinaryUser()
{
    const QString shared = qEnvironmentVariable(kSharedTemp);
    const QString out = qEnvironmentVariable(kOrdinaryOut);
    qputenv("TEMP", QFile::encodeName(shared));
    writeFile(m_data.filePath("LoggedData"), "the ordinary user's data\r\n");
    startAnalyzer(KelAnalyzer);
    m_prompt.chooseFile(out + "/received.txt");
    m_controller.RequestData(4);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_status, "Transfer Complete");
    EXPECT_EQ(contentsOf(out + "/received.txt"), "the ordinary user's data\r\n");
    ASSERT_TRUE(m_controller.TxStart(out + "/received.txt"));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_status, "Transfer Complete");
    EXPECT_EQ(Transfer::ErrFile.Path,
              shared + "/korvexzelmora-" + QString::number(kOrdinaryUser) + "/VELD.ERR");
    EXPECT_TRUE(m_prompt.messages.empty());

    // A folder of that name that someone else made first is not used: a fresh one of ours
    // beside it serves, for every later transfer too, and the user is told once.
    const QString taken =
        qEnvironmentVariable(kTakenTemp) + "/korvexzelmora-" + QString::number(kOrdinaryUser);
    qputenv("TEMP", QFile::encodeName(qEnvironmentVariable(kTakenTemp)));
    for (int transfer = 0; transfer < 2; ++transfer) {
        m_prompt.chooseFile(out + "/received.txt");
        m_controller.RequestData(4);
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(m_status, "Transfer Complete");
    }
    EXPECT_EQ(contentsOf(out + "/received.txt"), "the ordinary user's data\r\n");
    const QString fresh = QFileInfo(Transfer::ErrFile.Path).path();
    EXPECT_TRUE(fresh.startsWith(taken + "-")) << fresh.toStdString();
    EXPECT_EQ(statusOf(fresh).st_uid, kOrdinaryUser);
    EXPECT_EQ(statusOf(fresh).st_mode & 0777, 0700u);
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages.back().text,
              LoadText(Text::T1492_ThePrivateFolderFor).arg(taken, fresh));
    EXPECT_EQ(m_prompt.messages.back().icon, platform::MessageIcon::Warning);
}

// In a shared temporary folder (sticky, as /tmp), another user's VELD.ERR cannot be removed:
// the transfers of an ordinary user work in a private folder there, and leave the other's
// files alone. The test plays both users as root and runs its other half as 65534.
TEST_F(TransferTest, AnotherUsersFilesInASharedFolderBlockNothing)
{
    if (qEnvironmentVariableIsSet(kSharedTemp)) {
        transferAsOrdinaryUser();
        return;
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "plays two users, so needs root";
    // Folders every user reaches, with copies of the programs, which may lie under /root.
    QTemporaryDir programs(QStringLiteral("/tmp/kz-programs-XXXXXX"));
    QTemporaryDir shared(QStringLiteral("/tmp/kz-shared-XXXXXX"));
    QTemporaryDir taken(QStringLiteral("/tmp/kz-taken-XXXXXX"));
    QTemporaryDir out(QStringLiteral("/tmp/kz-out-XXXXXX"));
    ASSERT_TRUE(programs.isValid() && shared.isValid() && taken.isValid() && out.isValid());
    const QString test = programs.filePath("test");
    const QString analyzer = programs.filePath("analyzer-sim");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), test));
    ASSERT_TRUE(QFile::copy(SimulatedAnalyzer::program(), analyzer));
    for (const QString &path : {programs.path(), test, analyzer})
        setMode(path, 0755);
    setMode(shared.path(), 01777);
    setMode(taken.path(), 01777);
    setOwner(out.path(), kOrdinaryUser);

    const QString othersLog = shared.filePath("VELD.ERR");
    writeFile(othersLog, "another user's log");
    setOwner(othersLog, kOtherUser);
    setMode(othersLog, 0600);
    const QString takenFolder = taken.filePath("korvexzelmora-" + QString::number(kOrdinaryUser));
    ASSERT_TRUE(QDir().mkdir(takenFolder));
    setOwner(takenFolder, kOtherUser);
    setMode(takenFolder, 0700);

    QProcess half;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", "/tmp");
    environment.insert(kSharedTemp, shared.path());
    environment.insert(kTakenTemp, taken.path());
    environment.insert(kOrdinaryOut, out.path());
    environment.insert("KZ_ANALYZER_SIM", analyzer);
    half.setProcessEnvironment(environment);
    half.setProcessChannelMode(QProcess::MergedChannels);
    half.start("setpriv",
               {"--reuid=65534", "--regid=65534", "--clear-groups", test,
                "--gtest_filter=TransferTest.AnotherUsersFilesInASharedFolderBlockNothing"});
    ASSERT_TRUE(half.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(half.readAll());
    EXPECT_EQ(half.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();

    const QString own = shared.filePath("korvexzelmora-" + QString::number(kOrdinaryUser));
    const struct stat ownStatus = statusOf(own);
    EXPECT_TRUE(S_ISDIR(ownStatus.st_mode));
    EXPECT_EQ(ownStatus.st_uid, kOrdinaryUser);
    EXPECT_EQ(ownStatus.st_mode & 0777, 0700u);
    EXPECT_EQ(statusOf(own + "/VELD.ERR").st_uid, kOrdinaryUser);
    EXPECT_EQ(contentsOf(othersLog), "another user's log");
    EXPECT_EQ(statusOf(othersLog).st_uid, kOtherUser);
    EXPECT_TRUE(QDir(takenFolder).isEmpty());
}

// Every way a transfer ends leaves one line in the record, with what moved and how it ended.
TEST_F(TransferTest, EveryTransferLeavesItsLineInTheRecord)
{
    const QByteArray data = randomData(3000);
    writeFile(m_data.filePath("LoggedData"), data);
    writeFile(m_data.filePath("Setup"), "setup data");
    writeFile(target("send.txt"), "file to send");
    enum class Act { Receive, ReceiveUnsaved, ReceiveAbort, Send, SendAbort };
    const struct
    {
        QStringList analyzer;
        Act act;
        const char *ending;
    } cases[] = {
        {{}, Act::Receive, "complete"},
        {{}, Act::ReceiveUnsaved, "complete"},
        {{"--abort-after", "1000"}, Act::Receive, "aborted by the analyzer"},
        {{"--silent"}, Act::Receive, "timed out"},
        {{"--silent"}, Act::ReceiveAbort, "aborted at the PC"},
        {{"--hangup-after", "2000"}, Act::Receive, "line lost"},
        {{}, Act::Send, "complete"},
        {{"--silent"}, Act::SendAbort, "aborted at the PC"},
    };
    int lines = 0;
    for (const auto &step : cases) {
        SCOPED_TRACE(step.ending);
        // Only the time-out waits for the short limit: a loaded machine may hold up any other
        // step's analyzer for longer than that, and the step would end timed out.
        if (QLatin1String(step.ending) == QLatin1String("timed out"))
            useShortLimit();
        else
            m_controller.setTimings(quickTimings());
        startAnalyzer(KelAnalyzer, step.analyzer);
        const bool sending = step.act == Act::Send || step.act == Act::SendAbort;
        const QString saved = target("saved.txt");
        QFile::remove(saved);
        if (sending) {
            ASSERT_TRUE(m_controller.TxStart(target("send.txt")));
        } else {
            m_prompt.chooseFile(step.act == Act::ReceiveUnsaved ? std::nullopt
                                                                : std::optional<QString>(saved));
            m_controller.RequestData(step.act == Act::ReceiveUnsaved ? 7 : 4);
        }
        if (step.act == Act::ReceiveAbort || step.act == Act::SendAbort) {
            QTest::qWait(100);
            m_controller.AbortTransfer();
        }
        ASSERT_TRUE(waitForEnd()) << step.ending;
        const QList<TransferRecordEntry> entries = m_controller.record().read();
        ASSERT_EQ(entries.size(), ++lines) << step.ending;
        const TransferRecordEntry &entry = entries.back();
        EXPECT_EQ(entry.ending, step.ending);
        EXPECT_EQ(entry.direction, sending ? "send" : "receive");
        EXPECT_EQ(entry.model, "KEL-500");
        EXPECT_EQ(entry.port, 1);
        EXPECT_EQ(entry.device, Config::Serial.PortDevices[0]);
        EXPECT_LE(qAbs(entry.when.secsTo(QDateTime::currentDateTime())), 60);
        const QString file = sending                           ? target("send.txt")
                             : step.act == Act::ReceiveUnsaved ? Transfer::RxFile.Path
                                                               : saved;
        EXPECT_EQ(entry.file, file) << step.ending;
        const QByteArray moved = sending && step.act == Act::SendAbort
                                     ? QByteArray("file to send").left(entry.bytes)
                                     : contentsOf(file);
        EXPECT_EQ(entry.bytes, moved.size()) << step.ending;
        EXPECT_EQ(entry.sha256, sha256Of(moved)) << step.ending;
        EXPECT_EQ(entry.kind,
                  sending ? QString()
                          : DataKindName(KelAnalyzer, step.act == Act::ReceiveUnsaved ? 7 : 4));
    }
}

// The receive's line is in the record while its Save dialog is up, naming the temporary file
// that holds the data; the save adds a line naming the saved file, and the record reads back
// as one transfer with the time of the receive.
TEST_F(TransferTest, ReceiveIsRecordedBeforeItsSaveDialogAndAgainOnceSaved)
{
    const QByteArray data = randomData(3000);
    dataFile("LoggedData", data);
    startAnalyzer(KelAnalyzer);
    const QString saved = target("saved.txt");
    m_prompt.chooseFile(saved);
    QList<TransferRecordEntry> whileSaving;
    QByteArray temporaryData;
    m_prompt.whileSaving = [&] {
        whileSaving = m_controller.record().read();
        temporaryData = contentsOf(Transfer::RxFile.Path);
    };
    m_controller.RequestData(4);
    ASSERT_TRUE(waitForEnd());

    ASSERT_EQ(whileSaving.size(), 1);
    const QString temporary = whileSaving[0].file;
    EXPECT_EQ(QFileInfo(temporary).absolutePath(), PrivateTempFolder().path());
    EXPECT_EQ(whileSaving[0].ending, "complete");
    EXPECT_EQ(temporaryData, withoutFillers(data));
    EXPECT_EQ(whileSaving[0].sha256, sha256Of(temporaryData));

    const QList<QByteArray> lines = contentsOf(m_controller.record().path()).split('\n');
    ASSERT_EQ(lines.size(), 3);
    const std::optional<TransferRecordEntry> save = TransferRecord::parse(lines[1]);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->file, saved);
    EXPECT_EQ(save->savedFrom, temporary);
    const QList<TransferRecordEntry> entries = m_controller.record().read();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].file, saved);
    EXPECT_EQ(entries[0].when, whileSaving[0].when);
    EXPECT_EQ(entries[0].sha256, sha256Of(contentsOf(saved)));
}

// Once nobody is left to answer (a logout), a receive ends without a question, its data in a
// new file named after its kind in the start-up folder (or the home folder when that is gone),
// not in the temporary folder that the next start of the system may empty.
TEST_F(TransferTest, WhenNobodyIsLeftToAnswerReceivedDataGoesToTheStartupFolder)
{
    const QByteArray data = randomData(20000);
    dataFile("LoggedData", data);
    const struct
    {
        const char *name;
        bool running; // ended while the data still comes, else while its Save dialog is up
        bool startupFolderGone;
    } cases[] = {
        {"running", true, false},
        {"Save dialog up", false, false},
        {"start-up folder gone", false, true},
    };
    for (const auto &step : cases) {
        SCOPED_TRACE(step.name);
        platform::resumeAsking();
        QTemporaryDir startup;
        Config::Files.StartupDir =
            step.startupFolderGone ? startup.filePath("gone") : startup.path();
        const QString folder = step.startupFolderGone ? QDir::homePath() : startup.path();
        const std::size_t boxesBefore = m_prompt.messages.size();
        m_shownPath.clear();
        if (step.running) {
            startAnalyzer(KelAnalyzer, {"--baud", "9600"});
            m_prompt.whileSaving = {};
            m_controller.RequestData(4);
            QSignalSpy status(&m_controller, &TransferController::statusText);
            while (Transfer::RxFile.Count < 500 && status.wait(2000)) {
            }
            platform::stopAsking();
            m_controller.ShutDown();
        } else {
            startAnalyzer(KelAnalyzer);
            m_prompt.chooseFile(std::nullopt);
            m_prompt.whileSaving = [this] {
                platform::stopAsking();
                m_controller.ShutDown();
            };
            m_controller.RequestData(4);
        }
        ASSERT_TRUE(waitForEnd());

        const QStringList kept = QDir(folder).entryList({"Logged Data *.txt"}, QDir::Files);
        ASSERT_EQ(kept.size(), 1) << QDir(folder).entryList().join(' ').toStdString();
        const QString path = folder + '/' + kept[0];
        const QByteArray content = contentsOf(path);
        if (step.running) {
            EXPECT_GE(content.size(), 500);
            EXPECT_TRUE(withoutFillers(data).startsWith(content));
        } else {
            EXPECT_EQ(content, withoutFillers(data));
        }
        const TransferRecordEntry entry = m_controller.record().read().constLast();
        EXPECT_EQ(entry.file, path);
        EXPECT_EQ(entry.bytes, content.size());
        EXPECT_EQ(entry.ending, step.running ? "aborted at the PC" : "complete");
        EXPECT_FALSE(QFile::exists(entry.savedFrom));
        EXPECT_EQ(m_prompt.messages.size(), boxesBefore) << "nothing asked";
        EXPECT_TRUE(m_shownPath.isEmpty()) << "the browser is left alone";
        QFile::remove(path);
    }
}

// A record that cannot take a whole line (a full disk) keeps no part of it, and says so once.
TEST_F(TransferTest, FullDiskLeavesNoTornRecordLine)
{
    writeFile(target("send.txt"), "x");
    startAnalyzer(KelAnalyzer);
    ASSERT_TRUE(m_controller.TxStart(target("send.txt")));
    ASSERT_TRUE(waitForEnd());
    const QByteArray before = contentsOf(m_controller.record().path());
    ASSERT_TRUE(before.endsWith('\n'));
    {
        const FileSizeLimit limit(before.size() + 20);
        ASSERT_TRUE(limit.active());
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(m_controller.TxStart(target("send.txt")));
            ASSERT_TRUE(waitForEnd());
        }
    }
    EXPECT_EQ(contentsOf(m_controller.record().path()), before);
    EXPECT_EQ(boxes(QString()).filter(LoadText(Text::T1462_TheTransferRecordCould)).size(), 1);
}

// Each transfer tells the desktop once, in words that say what moved, how much, how it ended
// and, for a receive, where its data waits.
TEST_F(TransferTest, EachTransferSendsOneDesktopNotification)
{
    NotificationServer server;
    ASSERT_TRUE(server.isReady()) << server.error().toStdString();
    ASSERT_TRUE(server.serve());
    TransferNotifier notifier(&m_controller, server.clientConnection());
    const QString readings = DataKindName(KelAnalyzer, 4);
    const auto bytesAnd = [](qint64 bytes, int ending) {
        return LoadText(Text::T1804_Bytes).arg(QLocale().toString(bytes), LoadText(ending));
    };

    dataFile("LoggedData", randomData(3000));
    startAnalyzer(KelAnalyzer);
    QString temporary;
    m_prompt.whileSaving = [&] { temporary = Transfer::RxFile.Path; };
    m_prompt.chooseFile(target("saved.txt"));
    m_controller.RequestData(4);
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(server.waitForNotices(1));
    EXPECT_EQ(server.notices[0].program, "KorvexZelmora");
    EXPECT_EQ(server.notices[0].summary, LoadText(Text::T1802_Received).arg(readings));
    const qint64 received = QFileInfo(target("saved.txt")).size();
    EXPECT_EQ(server.notices[0].body, bytesAnd(received, Text::T1805_Complete) + "\n" +
                                          LoadText(Text::T1810_TheDataWaitsIn).arg(temporary));

    writeFile(target("route 1.txt"), randomData(2000));
    ASSERT_TRUE(m_controller.TxStart(target("route 1.txt")));
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(server.waitForNotices(2));
    EXPECT_EQ(server.notices[1].summary, LoadText(Text::T1803_Sent).arg("route 1.txt"));
    EXPECT_EQ(server.notices[1].body, bytesAnd(2000, Text::T1805_Complete));

    startAnalyzer(KelAnalyzer, {"--silent"});
    ASSERT_TRUE(m_controller.TxStart(target("route 1.txt")));
    QSignalSpy status(&m_controller, &TransferController::statusText);
    while (m_status != LoadText(Text::T1099_WaitingForAnalyzerResponse) && status.wait(2000)) {
    }
    m_controller.AbortTransfer();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(server.waitForNotices(3));
    EXPECT_EQ(server.notices[2].summary, LoadText(Text::T1803_Sent).arg("route 1.txt"));
    EXPECT_TRUE(server.notices[2].body.endsWith(LoadText(Text::T1806_AbortedAtThePC) + "."))
        << server.notices[2].body.toStdString();

    startAnalyzer(KelAnalyzer, {"--hangup-after", "1000"});
    m_prompt.chooseFile(target("partial.txt"));
    m_controller.RequestData(4);
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(server.waitForNotices(4));
    EXPECT_EQ(server.notices[3].summary, LoadText(Text::T1802_Received).arg(readings));
    EXPECT_TRUE(server.notices[3].body.startsWith(
        bytesAnd(QFileInfo(target("partial.txt")).size(), Text::T1809_TheSerialLineWas)))
        << server.notices[3].body.toStdString();
    EXPECT_FALSE(server.waitForNotices(5, 300)) << "one notification a transfer";
}

// With a bus but no notification service, or with no bus at all, a transfer ends as always.
TEST_F(TransferTest, WithoutANotificationServiceTransfersEndAsAlways)
{
    NotificationServer bus;
    ASSERT_TRUE(bus.isReady()) << bus.error().toStdString();
    TransferNotifier withoutService(&m_controller, bus.clientConnection());
    TransferNotifier withoutBus(
        &m_controller, QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                     QStringLiteral("kz-no-bus")));
    writeFile(target("route.txt"), randomData(500));
    startAnalyzer(KelAnalyzer);
    ASSERT_TRUE(m_controller.TxStart(target("route.txt")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_controller.ending(), TransferController::Ending::Complete);
    EXPECT_TRUE(m_prompt.messages.empty());
    QDBusConnection::disconnectFromBus(QStringLiteral("kz-no-bus"));
}

// During a send held to 9600 baud the pace panel shows a rate and a time left that shrinks as
// the line carries the file; before and after, it is empty.
TEST_F(TransferTest, PaceOfASendShowsItsRateAndTimeLeft)
{
    TransferPace pace(&m_controller);
    QStringList texts;
    QObject::connect(&pace, &TransferPace::paceText,
                     [&texts](const QString &text) { texts << text; });
    const qint64 size = 4000;
    writeFile(target("paced.txt"), randomData(size));
    startAnalyzer(KelAnalyzer);
    Config::Serial.Models[KelAnalyzer].Baud = QStringLiteral("9600");
    m_controller.InitCommX();
    const int bits = m_controller.port().bitsPerByte();
    const auto timeLeft = [bits](qint64 bytes) {
        return TransferPace::duration((bytes * bits + 9599) / 9600);
    };
    ASSERT_TRUE(m_controller.TxStart(target("paced.txt")));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.front(), LoadText(Text::T1811_BSLeft).arg("0", timeLeft(size)));

    QSignalSpy paced(&pace, &TransferPace::paceText);
    QString during;
    while (during.isEmpty() && paced.wait(5000)) {
        if (Transfer::TxFile.Count > 0 && Transfer::TxFile.Count < size)
            during = texts.back();
    }
    ASSERT_FALSE(during.isEmpty());
    const int rate = QLocale().toInt(during.section(QLatin1Char(' '), 0, 0));
    EXPECT_GT(rate, 0) << during.toStdString();
    EXPECT_LE(rate, 9600 / bits * 2) << "no faster than the line";
    EXPECT_NE(during, texts.front());

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(texts.back(), QString());
    const qsizetype seen = texts.size();
    QTest::qWait(TransferPace::kTickMs * 2);
    EXPECT_EQ(texts.size(), seen) << "quiet once idle";
}

TEST(TransferPaceText, DurationsReadAsAClock)
{
    const struct
    {
        qint64 seconds;
        const char *shown;
    } cases[] = {{0, "0:00"}, {9, "0:09"}, {65, "1:05"}, {3599, "59:59"}, {3665, "1:01:05"}};
    for (const auto &[seconds, shown] : cases)
        EXPECT_EQ(TransferPace::duration(seconds), shown) << seconds;
}
