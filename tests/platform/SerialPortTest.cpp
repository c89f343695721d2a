#include "platform/SerialPort.h"
#include "support/OrdinaryUser.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using platform::SerialPort;

namespace {

// A pseudo-terminal: the port opens its terminal side, the test plays the far end.
class PtyLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int terminal = -1;
        char name[128] = {};
        ASSERT_EQ(openpty(&m_far, &terminal, name, nullptr, nullptr), 0);
        ::close(terminal);
        ::fcntl(m_far, F_SETFL, ::fcntl(m_far, F_GETFL) | O_NONBLOCK);
        m_port.setDevice(QString::fromLatin1(name));
    }
    void TearDown() override
    {
        if (m_far >= 0)
            ::close(m_far);
    }

    void farSends(const QByteArray &bytes)
    {
        ASSERT_EQ(::write(m_far, bytes.constData(), bytes.size()), bytes.size());
    }

    // Sends more than the terminal buffers, reading the port as it goes.
    QByteArray exchange(const QByteArray &bytes)
    {
        QByteArray got;
        qsizetype sent = 0;
        QSignalSpy incoming(&m_port, &SerialPort::IncomingData);
        while (got.size() < bytes.size()) {
            const ssize_t count = ::write(m_far, bytes.constData() + sent, bytes.size() - sent);
            if (count > 0)
                sent += count;
            if (m_port.InCount() == 0 && !incoming.wait(1000))
                break;
            while (m_port.InCount() > 0)
                got.append(m_port.Read());
        }
        return got;
    }

    // Everything the port sent, waiting up to a second for the expected amount.
    QByteArray farReceives(qsizetype expected)
    {
        QByteArray got;
        QSignalSpy written(&m_port, &SerialPort::TransmitReady);
        for (int round = 0; round < 100 && got.size() < expected; ++round) {
            char buffer[4096];
            const ssize_t count = ::read(m_far, buffer, sizeof buffer);
            if (count > 0)
                got.append(buffer, count);
            else
                written.wait(10);
        }
        return got;
    }

    QByteArray readAllWaiting(SerialPort &port, qsizetype expected)
    {
        QByteArray got;
        QSignalSpy incoming(&port, &SerialPort::IncomingData);
        while (got.size() < expected) {
            if (port.InCount() == 0 && !incoming.wait(1000))
                break;
            while (port.InCount() > 0)
                got.append(port.Read());
        }
        return got;
    }

    int m_far = -1;
    SerialPort m_port;
};

// Every byte value arrives as sent on an 8-bit line. A pseudo-terminal refuses 7 data bits
// (skipped, the port still opens) and passes the eighth bit: a 7-bit line still delivers
// what a real one would, each byte with bit 7 cleared. Sending is 8-bit either way.
TEST_F(PtyLine, MovesEveryByteValueBothWaysAsItsDataBitsCarryThem)
{
    QByteArray all;
    for (int round = 0; round < 300; ++round)
        for (int value = 0; value < 256; ++value)
            all.append(static_cast<char>(value));
    QByteArray sevenBit = all;
    for (char &byte : sevenBit)
        byte = static_cast<char>(byte & 0x7f);
    for (const int bits : {8, 7}) {
        SCOPED_TRACE(bits);
        m_port.setDataBits(bits);
        ASSERT_TRUE(m_port.OpenPort());
        EXPECT_EQ(m_port.InCount(), 0);
        EXPECT_TRUE(m_port.Read().isEmpty());
        EXPECT_EQ(exchange(all), bits == 8 ? all : sevenBit);

        m_port.SendByte(0x19);
        m_port.SendText(QByteArray("\x00\xff text", 7));
        EXPECT_EQ(farReceives(8), QByteArray("\x19\x00\xff text", 8));
        EXPECT_FALSE(m_port.framingError() || m_port.overrunError() || m_port.parityError() ||
                     m_port.breakReceived());
        m_port.ClosePort();
    }
}

TEST_F(PtyLine, ClearInputDropsWhatWaits)
{
    ASSERT_TRUE(m_port.OpenPort());
    farSends("old bytes");
    QSignalSpy incoming(&m_port, &SerialPort::IncomingData);
    ASSERT_TRUE(incoming.wait(1000));
    m_port.ClearInput();
    EXPECT_EQ(m_port.InCount(), 0);
    farSends("new");
    EXPECT_EQ(readAllWaiting(m_port, 3), QByteArray("new"));
}

// The far end going away is reported once, with the port closed, and what had arrived before
// stays readable.
TEST_F(PtyLine, LostLineIsReportedOnceAndClosesThePort)
{
    ASSERT_TRUE(m_port.OpenPort());
    QSignalSpy lost(&m_port, &SerialPort::LineLost);
    farSends("last words");
    QSignalSpy incoming(&m_port, &SerialPort::IncomingData);
    ASSERT_TRUE(incoming.wait(1000));
    ::close(m_far);
    m_far = -1;
    ASSERT_TRUE(lost.wait(2000));
    QSignalSpy more(&m_port, &SerialPort::LineLost);
    EXPECT_FALSE(more.wait(300));
    EXPECT_EQ(lost.count(), 1);
    EXPECT_FALSE(m_port.isOpen());
    QByteArray rest;
    while (m_port.InCount() > 0)
        rest.append(m_port.Read());
    EXPECT_EQ(rest, QByteArray("last words"));
}

// A slow line: the far end writes a byte or two at a time, as a UART delivers them. Every byte
// arrives once and in order, in far fewer deliveries than writes; and a lone end byte after a
// quiet spell, when nothing else is coming to carry it, still arrives.
TEST_F(PtyLine, SlowLineArrivesWholeInGatheredBlocksAndALoneByteAfterAPause)
{
    ASSERT_TRUE(m_port.OpenPort());
    QByteArray sent;
    for (int index = 0; index < 400; ++index)
        sent.append(static_cast<char>(index * 7));
    QSignalSpy incoming(&m_port, &SerialPort::IncomingData);
    QByteArray got;
    QObject::connect(&m_port, &SerialPort::IncomingData, [&] {
        while (m_port.InCount() > 0)
            got.append(m_port.Read());
    });
    int writes = 0;
    QTimer far;
    QObject::connect(&far, &QTimer::timeout, [&] {
        const qsizetype at = qsizetype(writes) * 2;
        if (at >= sent.size()) {
            far.stop();
            return;
        }
        farSends(sent.mid(at, 2));
        ++writes;
    });
    far.start(1);
    QElapsedTimer clock;
    clock.start();
    while (got.size() < sent.size() && clock.elapsed() < 10000)
        incoming.wait(100);
    EXPECT_EQ(got, sent);
    EXPECT_LT(incoming.count(), writes / 2) << writes << " writes";

    QTest::qWait(100);
    incoming.clear();
    farSends("\x1a");
    ASSERT_TRUE(incoming.wait(1000));
    EXPECT_EQ(got, sent + "\x1a");
}

TEST_F(PtyLine, PortHeldByAnotherProgramIsInUse)
{
    ASSERT_TRUE(m_port.OpenPort());
    SerialPort other;
    other.setDevice(m_port.device());
    EXPECT_FALSE(other.OpenPort());
    EXPECT_EQ(other.openFailure(), SerialPort::OpenFailure::InUse);
    m_port.ClosePort();
    EXPECT_TRUE(other.OpenPort());
}

// A by-id link and the node it points at are one device: held under one name, it is in use
// under the other, for root too.
TEST_F(PtyLine, PortHeldThroughALinkIsInUse)
{
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("usb-Korvex_Test_0001-if00-port0"));
    ASSERT_TRUE(QFile::link(m_port.device(), link));
    ASSERT_TRUE(m_port.OpenPort());
    SerialPort other;
    other.setDevice(link);
    EXPECT_FALSE(other.OpenPort());
    EXPECT_EQ(other.openFailure(), SerialPort::OpenFailure::InUse);
    EXPECT_FALSE(other.isOpen());
    m_port.ClosePort();
    ASSERT_TRUE(other.OpenPort());
    EXPECT_FALSE(m_port.OpenPort());
    EXPECT_EQ(m_port.openFailure(), SerialPort::OpenFailure::InUse);
}

TEST(SerialPortOpen, FailuresSayWhy)
{
    SerialPort port;
    EXPECT_FALSE(port.OpenPort());
    EXPECT_EQ(port.openFailure(), SerialPort::OpenFailure::NoDevice);

    port.setDevice(QStringLiteral("/dev/ttyKZnothere"));
    EXPECT_FALSE(port.OpenPort());
    EXPECT_EQ(port.openFailure(), SerialPort::OpenFailure::NotFound);
    EXPECT_FALSE(port.isOpen());

    if (!runsAsOrdinaryUser())
        return;
    QTemporaryDir folder;
    const QString locked = folder.filePath(QStringLiteral("ttyLocked"));
    QFile device(locked);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::Permissions()));
    port.setDevice(locked);
    EXPECT_FALSE(port.OpenPort());
    EXPECT_EQ(port.openFailure(), SerialPort::OpenFailure::Permission);
    EXPECT_FALSE(port.openErrorText().isEmpty());
}

} // namespace
