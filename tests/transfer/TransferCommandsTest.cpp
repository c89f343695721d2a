#include "transfer/TransferCommands.h"

#include "core/Config.h"
#include "platform/Beep.h"
#include "support/ScriptedPrompt.h"
#include "transfer/AnalyzerModels.h"
#include "transfer/TransferController.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using Transfer::TransferCommands;

namespace {

// The commands over a controller whose COM1 is a pseudo-terminal: the test reads, at the far
// end, the first byte each command puts on the line.
class TransferCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int terminal = -1;
        char name[128] = {};
        ASSERT_EQ(openpty(&m_far, &terminal, name, nullptr, nullptr), 0);
        ::close(terminal);
        ::fcntl(m_far, F_SETFL, ::fcntl(m_far, F_GETFL) | O_NONBLOCK);
        Config::Serial.PortDevices[0] = QString::fromLatin1(name);
        for (ModelSerialSettings &model : Config::Serial.Models)
            model = {1, QStringLiteral("4000000")};
        platform::setBeepHandler([this] { ++m_beeps; });
        TransferTimings timings;
        timings.openPauseMs = 10;
        timings.announcePauseMs = 10;
        timings.abortPauseMs = 10;
        m_controller.setTimings(timings);
        m_controller.setSelectedFolder([this] { return m_folder.path(); });
    }

    void TearDown() override
    {
        m_controller.ShutDown();
        platform::setBeepHandler({});
        ::close(m_far);
    }

    void selectModel(qint32 model)
    {
        Config::Serial.Analyzer = model;
        m_controller.InitCommX();
    }

    // The first byte the far end gets, or -1 when none came.
    int firstByteOnTheLine()
    {
        char byte = 0;
        const bool came = QTest::qWaitFor([&] { return ::read(m_far, &byte, 1) == 1; }, 10000);
        return came ? static_cast<unsigned char>(byte) : -1;
    }

    // Ends the transfer the command started, its Save dialog cancelled, and forgets the abort
    // byte it left on the line.
    void abortTransfer()
    {
        QSignalSpy ended(&m_controller, &TransferController::transferEnded);
        m_prompt.chooseFile(std::nullopt);
        m_controller.AbortTransfer();
        ASSERT_TRUE(ended.count() > 0 || ended.wait(10000));
        char byte = 0;
        while (::read(m_far, &byte, 1) == 1) {
        }
    }

    QTemporaryDir m_folder;
    ScriptedPrompt m_prompt;
    TransferController m_controller;
    QString m_selected;
    bool m_gone = false;
    int m_selectionAsked = 0;
    TransferCommands m_commands{m_controller,
                                {[this] { return m_selected; },
                                 [this] {
                                     ++m_selectionAsked;
                                     return m_gone;
                                 }}};
    int m_beeps = 0;

private:
    int m_far = -1;
};

TEST_F(TransferCommandsTest, ReceiveCommandsRequestTheirKind)
{
    const struct
    {
        qint32 analyzer;
        std::function<void(TransferCommands &)> command;
        int code;
    } cases[] = {
        {KelAnalyzer, [](TransferCommands &c) { c.receiveItem(KelAnalyzer, 1); }, 12},
        {DaxAnalyzer, [](TransferCommands &c) { c.receiveItem(DaxAnalyzer, 2); }, 21},
        {KelAnalyzer, [](TransferCommands &c) { c.getDefaultKind(); }, 4},
        {DaxAnalyzer, [](TransferCommands &c) { c.getDefaultKind(); }, 9},
        {KelAnalyzer, [](TransferCommands &c) { c.getKind(QStringLiteral("GetKelRoute_New")); },
         14},
        {DaxAnalyzer, [](TransferCommands &c) { c.getKind(QStringLiteral("GetDaxSupLoc")); }, 16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        selectModel(c.analyzer);
        c.command(m_commands);
        EXPECT_EQ(firstByteOnTheLine(), c.code);
        abortTransfer();
    }
    EXPECT_EQ(m_beeps, 0);
}

TEST_F(TransferCommandsTest, ReceiveCommandsBeepWhileATransferRunsAndUnknownKindsDoNothing)
{
    selectModel(KelAnalyzer);
    m_commands.getKind(QStringLiteral("Get"));
    m_commands.getKind(QStringLiteral("getkellog"));
    m_commands.receiveItem(KelAnalyzer, 5); // the KEL menus have five items
    EXPECT_EQ(m_beeps, 0);
    EXPECT_FALSE(m_controller.port().isOpen());

    Transfer::TransferMode = TransferState::Sending;
    m_commands.receiveItem(KelAnalyzer, 0);
    m_commands.getDefaultKind();
    m_commands.getKind(QStringLiteral("GetKelCal"));
    EXPECT_EQ(m_beeps, 3);
    EXPECT_FALSE(m_controller.port().isOpen());
    Transfer::TransferMode = TransferState::Idle;
}

TEST_F(TransferCommandsTest, SendTakesTheSelectedFileAsTheCurrentFile)
{
    selectModel(DaxAnalyzer);
    m_selected = m_folder.filePath(QStringLiteral("route 1.txt"));
    QFile file(m_selected);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0001,CO2\r\n");
    file.close();

    m_commands.sendSelectedFile();
    EXPECT_EQ(Config::Files.Current, m_selected);
    EXPECT_EQ(Config::Files.RecentFiles[0], m_selected);
    EXPECT_EQ(firstByteOnTheLine(), Protocol::kAnnounce);
    abortTransfer();
    EXPECT_EQ(m_beeps, 0);
}

TEST_F(TransferCommandsTest, SendWithoutASelectedFileSendsNothing)
{
    selectModel(DaxAnalyzer);
    Config::Files.Current = QStringLiteral("/data/earlier.txt");

    // The list has said that the file is gone: no beep on top of that.
    m_gone = true;
    m_selected = QStringLiteral("/data/gone.txt");
    m_commands.sendSelectedFile();
    EXPECT_EQ(m_beeps, 0);
    EXPECT_EQ(Config::Files.Current, QStringLiteral("/data/earlier.txt"));

    m_gone = false;
    m_selected.clear();
    m_commands.sendSelectedFile();
    EXPECT_EQ(m_beeps, 1);

    // While a transfer runs the list is not even asked.
    Transfer::TransferMode = TransferState::Receiving;
    const int asked = m_selectionAsked;
    m_commands.sendSelectedFile();
    EXPECT_EQ(m_beeps, 2);
    EXPECT_EQ(m_selectionAsked, asked);
    Transfer::TransferMode = TransferState::Idle;
    EXPECT_FALSE(m_controller.port().isOpen());
}

} // namespace
