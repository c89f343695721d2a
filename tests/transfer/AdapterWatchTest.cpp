#include "transfer/AdapterWatch.h"
#include "app/core/Catalogue.h"
#include "app/core/Config.h"
#include "transfer/TransferState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

namespace {

// A device folder of the test's own, where adapters are plugged in and out as pseudo-terminals
// with a ttyUSB entry and a by-id link, as udev makes them.
class AdapterWatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dev.isValid());
        Transfer::TransferMode = TransferState::Idle;
        Config::Serial = SerialSettings();
        Config::Serial.Analyzer = KelAnalyzer;
        Config::Serial.Models[KelAnalyzer].Port = 2;
        Config::Serial.PortDevices[1] = m_dev.filePath("serial/by-id/usb-Old_Adapter-if00-port0");
    }
    void TearDown() override
    {
        for (int fd : m_ptys)
            ::close(fd);
        Transfer::TransferMode = TransferState::Idle;
        Config::Serial = SerialSettings();
    }

    // Plugs in an adapter: its by-id link's path.
    QString plug(int number, const QString &serial)
    {
        int far = -1;
        int terminal = -1;
        char name[128] = {};
        EXPECT_EQ(openpty(&far, &terminal, name, nullptr, nullptr), 0);
        m_ptys << far << terminal;
        const QString node = QStringLiteral("ttyUSB%1").arg(number);
        QFile::link(QString::fromLatin1(name), m_dev.filePath(node));
        QDir().mkpath(m_dev.filePath("serial/by-id"));
        const QString link =
            m_dev.filePath("serial/by-id/usb-Korvex_Sim_" + serial + "-if00-port0");
        QFile::link("../../" + node, link);
        return link;
    }

    void unplug(int number, const QString &serial)
    {
        QFile::remove(m_dev.filePath(QStringLiteral("ttyUSB%1").arg(number)));
        QFile::remove(m_dev.filePath("serial/by-id/usb-Korvex_Sim_" + serial + "-if00-port0"));
    }

    // The status lines of the next change, once it has settled.
    QStringList linesOfNextChange(AdapterWatch &watch)
    {
        QSignalSpy lines(&watch, &AdapterWatch::statusLine);
        lines.wait(3000);
        QSignalSpy more(&watch, &AdapterWatch::statusLine);
        more.wait(600);
        QStringList texts;
        for (const QList<QVariant> &line : lines)
            texts << line.at(0).toString();
        for (const QList<QVariant> &line : more)
            texts << line.at(0).toString();
        return texts;
    }

    QTemporaryDir m_dev;
    QList<int> m_ptys;
};

TEST_F(AdapterWatchTest, OneLinePerChangeAndTheOfferForTheMissingDevice)
{
    AdapterWatch watch(m_dev.path());
    watch.lookAtStart();
    QSignalSpy offers(&watch, &AdapterWatch::offered);
    QSignalSpy changed(&watch, &AdapterWatch::portsChanged);

    const QString link = plug(0, "KEL_0001");
    EXPECT_EQ(linesOfNextChange(watch), QStringList{LoadText(Text::T1482_SerialAdapterPluggedIn) +
                                                    " Korvex Sim KEL 0001 (" + link + ")"});
    ASSERT_EQ(offers.count(), 1);
    const QString question = offers.first().at(0).toString();
    EXPECT_TRUE(question.contains("COM2")) << question.toStdString();
    EXPECT_TRUE(question.contains(link));
    watch.acceptOffer();
    EXPECT_EQ(Config::Serial.PortDevices[1], link);
    EXPECT_EQ(Config::GetRegSetting(Config::Root::CurrentUser, "Korvex\\ZM", "Ports", "COM2", {}),
              link);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(watch.offering());

    unplug(0, "KEL_0001");
    EXPECT_EQ(linesOfNextChange(watch), QStringList{LoadText(Text::T1483_SerialAdapterUnplugged) +
                                                    " Korvex Sim KEL 0001 (" + link + ")"});
    // Back again: its COM number's device is there once more, so nothing is offered.
    plug(0, "KEL_0001");
    EXPECT_EQ(linesOfNextChange(watch).size(), 1);
    EXPECT_EQ(offers.count(), 1);
}

// Two adapters at once, or one during a transfer: told, never offered.
TEST_F(AdapterWatchTest, NoOfferForTwoAdaptersOrDuringATransfer)
{
    AdapterWatch watch(m_dev.path());
    watch.lookAtStart();
    QSignalSpy offers(&watch, &AdapterWatch::offered);
    plug(1, "A");
    plug(2, "B");
    EXPECT_EQ(linesOfNextChange(watch).size(), 2);
    unplug(1, "A");
    unplug(2, "B");
    EXPECT_EQ(linesOfNextChange(watch).size(), 2);

    Transfer::TransferMode = TransferState::Receiving;
    plug(3, "C");
    EXPECT_EQ(linesOfNextChange(watch).size(), 1);
    EXPECT_EQ(offers.count(), 0);
    EXPECT_FALSE(watch.offering());
}

} // namespace
