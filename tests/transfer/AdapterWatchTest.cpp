#include "transfer/AdapterWatch.h"
#include "core/Catalogue.h"
#include "core/Config.h"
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
        plugNode(number);
        return addLink(number, serial);
    }

    // The adapter's device alone, as udev makes it first: its path.
    QString plugNode(int number)
    {
        int far = -1;
        int terminal = -1;
        char name[128] = {};
        EXPECT_EQ(openpty(&far, &terminal, name, nullptr, nullptr), 0);
        m_ptys << far << terminal;
        const QString node = m_dev.filePath(QStringLiteral("ttyUSB%1").arg(number));
        QFile::link(QString::fromLatin1(name), node);
        return node;
    }

    QString addLink(int number, const QString &serial)
    {
        QDir().mkpath(m_dev.filePath("serial/by-id"));
        const QString link =
            m_dev.filePath("serial/by-id/usb-Korvex_Sim_" + serial + "-if00-port0");
        QFile::link(QStringLiteral("../../ttyUSB%1").arg(number), link);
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

// udev late on a loaded machine: the device is there, its by-id link comes 500 ms later. The
// adapter is told of and offered by its link; a device whose link never comes is told of by
// itself once a second has passed.
TEST_F(AdapterWatchTest, NewDeviceWaitsForItsByIdLink)
{
    qint64 now = 0;
    AdapterWatch watch(m_dev.path());
    watch.setClock([&now] { return now; });
    watch.lookAtStart();
    QSignalSpy lines(&watch, &AdapterWatch::statusLine);
    QSignalSpy offers(&watch, &AdapterWatch::offered);

    plugNode(0);
    watch.rescan();
    now = 400;
    watch.rescan();
    EXPECT_EQ(lines.count(), 0);
    EXPECT_EQ(offers.count(), 0);
    now = 500;
    const QString link = addLink(0, "KEL_0001");
    watch.rescan();
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.first().at(0).toString(),
              LoadText(Text::T1482_SerialAdapterPluggedIn) + " Korvex Sim KEL 0001 (" + link + ")");
    ASSERT_EQ(offers.count(), 1);
    EXPECT_TRUE(offers.first().at(0).toString().contains(link));
    watch.acceptOffer();
    EXPECT_EQ(Config::Serial.PortDevices[1], link);

    const QString bare = plugNode(1);
    now = 600;
    watch.rescan();
    now = 1599;
    watch.rescan();
    EXPECT_EQ(lines.count(), 1);
    now = 1600;
    watch.rescan();
    ASSERT_EQ(lines.count(), 2);
    EXPECT_TRUE(lines.last().at(0).toString().endsWith(bare))
        << lines.last().at(0).toString().toStdString();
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
