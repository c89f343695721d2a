#include "transfer/DeviceTest.h"

#include "core/Catalogue.h"
#include "platform/SerialPort.h"
#include "support/ScriptedPrompt.h"
#include "transfer/TransferState.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

namespace {

// The terminal side of a pseudo-terminal: a device that opens like a serial adapter's.
class DeviceTestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int terminal = -1;
        char name[128] = {};
        ASSERT_EQ(openpty(&m_far, &terminal, name, nullptr, nullptr), 0);
        ::close(terminal);
        m_device = QString::fromLatin1(name);
    }
    void TearDown() override { ::close(m_far); }

    ScriptedPrompt m_prompt;
    QString m_device;

private:
    int m_far = -1;
};

TEST_F(DeviceTestTest, TellsWhetherTheDeviceOpensAndLeavesItClosed)
{
    EXPECT_TRUE(Transfer::deviceOpens(m_device));
    EXPECT_FALSE(Transfer::deviceOpens(QStringLiteral("/dev/ttyKZmissing")));
    EXPECT_FALSE(Transfer::deviceOpens(QString()));
    // Closed again after its test: the device can be held by another port, and is then in use.
    platform::SerialPort holder;
    holder.setDevice(m_device);
    ASSERT_TRUE(holder.OpenPort());
    EXPECT_FALSE(Transfer::deviceOpens(m_device));
    holder.ClosePort();
    EXPECT_TRUE(Transfer::deviceOpens(m_device));
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(DeviceTestTest, RefusedWhileATransferRuns)
{
    for (const TransferState running : {TransferState::Receiving, TransferState::Sending}) {
        Transfer::TransferMode = running;
        m_prompt.messages.clear();
        EXPECT_FALSE(Transfer::deviceOpens(m_device));
        ASSERT_EQ(m_prompt.messages.size(), 1u);
        EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::Critical);
        EXPECT_EQ(m_prompt.messages[0].title, LoadText(Text::T1109_ProgramError));
        EXPECT_EQ(m_prompt.messages[0].text, LoadText(Text::T1174_CanNotCallTestPort));
    }
    Transfer::TransferMode = TransferState::Idle;
    EXPECT_TRUE(Transfer::deviceOpens(m_device));
}

} // namespace
