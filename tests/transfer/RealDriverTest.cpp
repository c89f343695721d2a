// The transfers on real serial drivers: the Linux 8250 driver of a 16550 UART and the ftdi_sio
// driver of an FTDI USB adapter, in a guest machine (GuestMachine) with the simulated analyzer on
// the host's end of each line. Pseudo-terminals hide what these drivers do: an output queue that
// reads empty or counts, a BREAK, the eighth bit on a 7-bit line, an adapter pulled out.
//
// In the guest the transfer code runs in kz-guest-transfer, as the ordinary user 65534 with only
// the dialout group, which udev gives the devices: a small program instead of the whole window on
// an X server of the guest's, since everything these cases look at (the saved bytes, the boxes,
// the status, the offer) passes through the transfer code and the prompt, and the emulated guest
// starts it in a second where the main window would take many. The analyzer's side is judged here
// on the host, from the simulator's own copy and log.
#include "core/Catalogue.h"
#include "support/GuestMachine.h"
#include "support/SimulatedAnalyzer.h"
#include "transfer/TransferRecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr char kEnd = 0x1A;
constexpr char kAbort = 0x01;
constexpr char kVT = 0x0B;
constexpr char kDC3 = 0x13;
// A whole run in the guest, the program's start on the emulated machine included.
constexpr int kRunMs = 180000;

const QString k16550 = QStringLiteral("/dev/ttyS1");
const QString kBreak16550 = QStringLiteral("/dev/ttyS2");

// Random bytes an analyzer sends as data: every value but its end and abort bytes and the
// fillers a receive drops, and but those the mask leaves out.
QByteArray analyzerData(qsizetype size, quint32 seed, const std::function<bool(char)> &leaveOut)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &byte : data) {
        do {
            byte = static_cast<char>(generator.bounded(256));
        } while (byte == kEnd || byte == kAbort || byte == kVT || byte == kDC3 || leaveOut(byte));
    }
    return data;
}

// Where two byte strings first differ, or -1.
qsizetype firstDifference(const QByteArray &a, const QByteArray &b)
{
    const auto [inA, inB] = std::mismatch(a.cbegin(), a.cend(), b.cbegin(), b.cend());
    return inA == a.cend() && inB == b.cend() ? -1 : inA - a.cbegin();
}

// What the error box says first of a line lost, whatever the driver's errno was.
QString lostAdapterText()
{
    return LoadText(Text::T1363_TheConnectionToThe) + ' ' +
           LoadText(Text::T1489_TheSerialAdapterWas) + ' ' + LoadText(Text::T1813_PlugTheAdapterIn);
}

QByteArray anyData(qsizetype size)
{
    return analyzerData(size, 7, [](char) { return false; });
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// What kz-guest-transfer left.
struct Outcome
{
    bool ran = false; // it ended and wrote its result
    bool started = false;
    bool timedOut = false;
    QString status;
    QStringList boxes; // "title: text"
    QStringList errorLogs;
    QString offer;
    QString stored;
    QByteArray saved;
    QString output; // what it printed
};

// The far end of the 16550 on the telnet socket: the simulator's line relayed to QEMU. It stops
// after breakAfter bytes of the analyzer's, until sendBreak() (IAC BRK) and resume().
class TelnetRelay
{
public:
    TelnetRelay(const QString &simulatorLine, const QString &socket, qint64 breakAfter)
        : m_breakAfter(breakAfter)
    {
        m_line = ::open(simulatorLine.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios settings{};
        tcgetattr(m_line, &settings);
        cfmakeraw(&settings);
        tcsetattr(m_line, TCSANOW, &settings);
        m_socket.connectToServer(socket);
        m_connected = m_line >= 0 && m_socket.waitForConnected(5000);
        m_fromLine = std::make_unique<QSocketNotifier>(m_line, QSocketNotifier::Read);
        QObject::connect(m_fromLine.get(), &QSocketNotifier::activated, [this] { toGuest(); });
        QObject::connect(&m_socket, &QLocalSocket::readyRead, [this] { fromGuest(); });
    }
    ~TelnetRelay()
    {
        m_fromLine.reset();
        ::close(m_line);
    }
    bool connected() const { return m_connected; }
    bool pausedForBreak() const { return !m_breakSent && m_relayed == m_breakAfter; }
    bool breakSent() const { return m_breakSent; }
    void sendBreak()
    {
        m_socket.write("\xFF\xF3");
        m_breakSent = true;
    }
    void resume() { m_fromLine->setEnabled(true); }

private:
    static constexpr char kIac = '\xFF';

    void toGuest()
    {
        char buffer[4096];
        const qint64 wanted = m_breakSent
                                  ? qint64(sizeof buffer)
                                  : std::min<qint64>(sizeof buffer, m_breakAfter - m_relayed);
        const ssize_t got = ::read(m_line, buffer, static_cast<size_t>(wanted));
        if (got < 0 && errno != EAGAIN) {
            m_fromLine->setEnabled(false); // the analyzer has gone
            return;
        }
        QByteArray telnet;
        for (ssize_t i = 0; i < got; ++i) {
            telnet += buffer[i];
            if (buffer[i] == kIac)
                telnet += kIac;
        }
        m_socket.write(telnet);
        m_relayed += std::max<ssize_t>(got, 0);
        if (pausedForBreak())
            m_fromLine->setEnabled(false);
    }

    // QEMU opens with its option negotiation (IAC, a verb, an option) and doubles an FFh.
    void fromGuest()
    {
        QByteArray data;
        for (const char byte : m_socket.readAll()) {
            const auto value = static_cast<unsigned char>(byte);
            switch (m_telnet) {
            case Telnet::Data:
                if (byte == kIac)
                    m_telnet = Telnet::Command;
                else
                    data += byte;
                break;
            case Telnet::Command:
                if (byte == kIac)
                    data += byte;
                m_telnet = value >= 0xFB && value <= 0xFE ? Telnet::Option : Telnet::Data;
                break;
            case Telnet::Option:
                m_telnet = Telnet::Data;
                break;
            }
        }
        if (!data.isEmpty() &&
            ::write(m_line, data.constData(), static_cast<size_t>(data.size())) < 0)
            ADD_FAILURE() << "the relay could not write to the analyzer's line";
    }

    int m_line = -1;
    QLocalSocket m_socket;
    std::unique_ptr<QSocketNotifier> m_fromLine;
    bool m_connected = false;
    qint64 m_breakAfter;
    qint64 m_relayed = 0;
    bool m_breakSent = false;
    enum class Telnet { Data, Command, Option } m_telnet = Telnet::Data;
};

class RealDriverTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_guest = new GuestMachine;
        s_bootError = new QString(s_guest->boot());
        if (s_bootError->isEmpty()) {
            // The program as a user it does not belong to would find it.
            const QString copy = s_guest->sharedFolder() + "/kz-guest-transfer";
            QFile::copy(QStringLiteral(KZ_GUEST_TRANSFER), copy);
            QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOther |
                                            QFileDevice::ReadOther);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_guest;
        delete s_bootError;
        s_guest = nullptr;
        s_bootError = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_bootError->isEmpty()) << s_bootError->toStdString();
        ASSERT_TRUE(m_data.isValid() && m_store.isValid());
        m_case =
            s_guest->sharedFolder() + "/" +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            QString::number(++s_runs);
        ASSERT_TRUE(QDir().mkpath(m_case));
        ::chmod(m_case.toLocal8Bit().constData(), 0777);
        s_guest->flushLine("u");
        s_guest->flushLine("f");
    }

    void TearDown() override
    {
        // The next case finds the adapter plugged in, by its link.
        if (s_guest && s_bootError->isEmpty() &&
            !s_guest->run("[ -e " + GuestMachine::kAdapterLink + " ]")) {
            if (!s_guest->monitor("info usb").contains("ftdi0")) {
                EXPECT_TRUE(s_guest->plugAdapter());
            }
            EXPECT_TRUE(waitForAdapterLink());
        }
    }

    static bool waitForAdapterLink()
    {
        return s_guest->run("udevadm settle; for i in $(seq 100); do [ -e " +
                            GuestMachine::kAdapterLink + " ] && exit 0; sleep 0.1; done; exit 1");
    }

    // How many bytes the 8250 driver has read from the UART of /dev/ttyS<port> since the boot;
    // -1 when the guest does not say.
    static qint64 driverReceived(int port)
    {
        const int command = s_guest->start(
            QStringLiteral("sed -n 's/^%1:.* rx:\\([0-9]*\\).*/\\1/p' /proc/tty/driver/serial")
                .arg(port));
        bool number = false;
        const qint64 count = s_guest->wait(command, 30000) == 0
                                 ? s_guest->output(command).trimmed().toLongLong(&number)
                                 : -1;
        return number ? count : -1;
    }

    // The simulated analyzer on the host's end of a line of the guest.
    void startAnalyzer(const QString &label, const QString &model, QStringList arguments = {})
    {
        arguments << "--device" << s_guest->hostEnd(label) << "--model" << model << "--data"
                  << m_data.path() << "--store" << m_store.path() << "--gap"
                  << "600";
        m_analyzer = std::make_unique<SimulatedAnalyzer>();
        ASSERT_FALSE(m_analyzer->start(arguments).isEmpty()) << "analyzer-sim did not start";
    }

    // Starts kz-guest-transfer in the guest as the ordinary user, with nothing left of its last
    // run in the case's folder.
    int startInGuest(const QStringList &arguments)
    {
        QFile::remove(m_case + "/result.json");
        QFile::remove(m_case + "/saved");
        const QString home = m_case + "/home";
        return s_guest->start("exec setpriv --reuid=65534 --regid=65534 --groups=20 /bin/bash -c '"
                              "mkdir -p -m 700 " +
                              home + "/config " + home + "/run " + home +
                              "/temp && exec env -i PATH=/usr/bin:/bin HOME=" + home +
                              " XDG_CONFIG_HOME=" + home + "/config XDG_RUNTIME_DIR=" + home +
                              "/run TEMP=" + home + "/temp TMPDIR=" + home +
                              "/temp QT_QPA_PLATFORM=offscreen " + s_guest->sharedFolder() +
                              "/kz-guest-transfer " + arguments.join(' ') + " " + m_case + "'");
    }

    Outcome finish(int command)
    {
        Outcome outcome;
        const std::optional<int> status = s_guest->wait(command, kRunMs);
        outcome.output = s_guest->output(command);
        const QJsonObject result =
            QJsonDocument::fromJson(contents(m_case + "/result.json")).object();
        outcome.ran = status == 0 && !result.isEmpty();
        outcome.started = result.value("started").toBool();
        outcome.timedOut = result.value("timedOut").toBool();
        outcome.status = result.value("status").toString();
        outcome.offer = result.value("offer").toString();
        outcome.stored = result.value("stored").toString();
        for (const QJsonValue &box : result.value("boxes").toArray()) {
            const QString title = box.toObject().value("title").toString();
            const QString text = box.toObject().value("text").toString();
            outcome.boxes << title + ": " + text;
            if (title == LoadText(Text::T1152_ErrorsDuringTransfer))
                outcome.errorLogs << text;
        }
        outcome.saved = contents(m_case + "/saved");
        return outcome;
    }

    Outcome receive(const QString &device, const QString &model, int code)
    {
        return finish(startInGuest({"receive", device, model, QString::number(code)}));
    }

    int startSend(const QString &device, const QString &model, const QByteArray &data)
    {
        writeFile(m_case + "/sent file", data);
        ::chmod((m_case + "/sent file").toLocal8Bit().constData(), 0644);
        return startInGuest({"send", device, model, "\"" + m_case + "/sent file\""});
    }

    void dataFile(const QString &kind, const QByteArray &content)
    {
        writeFile(m_data.filePath(kind), content);
    }

    static GuestMachine *s_guest;
    static QString *s_bootError;
    static int s_runs;
    QTemporaryDir m_data;
    QTemporaryDir m_store;
    QString m_case;
    std::unique_ptr<SimulatedAnalyzer> m_analyzer;
};

GuestMachine *RealDriverTest::s_guest = nullptr;
QString *RealDriverTest::s_bootError = nullptr;
int RealDriverTest::s_runs = 0;

std::ostream &operator<<(std::ostream &out, const Outcome &outcome)
{
    return out << "status " << outcome.status.toStdString() << "; boxes "
               << outcome.boxes.join(" | ").toStdString() << "; output "
               << outcome.output.toStdString();
}

// A receive and a send through each driver, DAX settings (8 data bits), byte for byte.
TEST_F(RealDriverTest, ReceiveAndSendAreByteExactOnBothDrivers)
{
    const QByteArray received = analyzerData(30000, 1, [](char) { return false; });
    // A send goes at the line's rate where the driver does not count its queue (the FTDI's):
    // 6,000 bytes at 9600 baud take six seconds.
    const QByteArray sent = anyData(6000) + "last";
    dataFile("LoggedSiteData", received);
    for (const auto &[label, device] :
         {std::pair{QStringLiteral("u"), k16550},
          std::pair{QStringLiteral("f"), GuestMachine::kAdapterLink}}) {
        SCOPED_TRACE(device.toStdString());
        startAnalyzer(label, "dax");
        const Outcome in = receive(device, "dax", 9);
        ASSERT_TRUE(in.ran && in.started) << in;
        EXPECT_EQ(m_analyzer->waitForLine("answered 9"), "answered 9 30000");
        EXPECT_EQ(firstDifference(in.saved, received), -1) << in.saved.size() << " bytes saved";
        EXPECT_EQ(in.status, "Transfer Complete") << in;
        EXPECT_TRUE(in.errorLogs.isEmpty()) << in;

        const Outcome out = finish(startSend(device, "dax", sent));
        ASSERT_TRUE(out.ran && out.started) << out;
        const QString line = m_analyzer->waitForLine("received");
        ASSERT_FALSE(line.isEmpty()) << m_analyzer->output().toStdString();
        const QByteArray stored = contents(line.section(' ', 2));
        EXPECT_EQ(firstDifference(stored, sent), -1) << stored.size() << " bytes stored";
        EXPECT_EQ(out.status, "Transfer Complete") << out;
        EXPECT_TRUE(out.errorLogs.isEmpty()) << out;
        m_analyzer.reset();
    }
}

// The adapter pulled out while the analyzer talks: what came before is saved, and the box says
// the connection was lost before anything else, whatever the driver said first.
TEST_F(RealDriverTest, UnplugMidReceiveKeepsThePrefix)
{
    const QByteArray data = analyzerData(12000, 2, [](char) { return false; });
    dataFile("LoggedSiteData", data);
    startAnalyzer("f", "dax", {"--baud", "9600"});
    const int command = startInGuest({"receive", GuestMachine::kAdapterLink, "dax", "9"});
    ASSERT_FALSE(m_analyzer->waitForLine("request 9", 60000).isEmpty());
    GuestMachine::waitUntil([] { return false; }, 3000);
    ASSERT_TRUE(s_guest->unplugAdapter());
    const Outcome in = finish(command);
    ASSERT_TRUE(in.ran && in.started) << in;
    EXPECT_FALSE(in.timedOut);
    EXPECT_GT(in.saved.size(), 0);
    EXPECT_LT(in.saved.size(), data.size());
    EXPECT_TRUE(data.startsWith(in.saved)) << "the saved bytes are not what the analyzer sent";
    EXPECT_EQ(in.status, "Transfer Aborted") << in;
    ASSERT_EQ(in.errorLogs.size(), 1) << in;
    EXPECT_TRUE(in.errorLogs.front().startsWith(lostAdapterText())) << in;
}

TEST_F(RealDriverTest, UnplugMidSendEndsItOnceAndRecordsWhatTheAnalyzerGot)
{
    // The FTDI driver's queue always reads empty: only the line's own rate tells what it has
    // carried. The window, and what the analyzer may lag behind the line on a loaded machine.
    constexpr qint64 kSlack = 64 + 960 / 4;
    const QByteArray data = anyData(40000) + "last";
    startAnalyzer("f", "dax", {"--baud", "9600", "--tell-received"});
    const int command = startSend(GuestMachine::kAdapterLink, "dax", data);
    ASSERT_FALSE(m_analyzer->waitForLine("got", 60000).isEmpty());
    GuestMachine::waitUntil([] { return false; }, 2000);
    ASSERT_TRUE(s_guest->unplugAdapter());
    const Outcome out = finish(command);
    ASSERT_TRUE(out.ran && out.started) << out;
    EXPECT_FALSE(out.timedOut);
    EXPECT_EQ(out.status, "Transfer Aborted") << out;
    ASSERT_EQ(out.errorLogs.size(), 1) << out;
    EXPECT_TRUE(out.errorLogs.front().startsWith(lostAdapterText())) << out;

    // What reached the analyzer before the line went quiet, as it stores it.
    const QString stored = m_analyzer->waitForLine("received", 60000);
    ASSERT_FALSE(stored.isEmpty()) << m_analyzer->output().toStdString();
    const qint64 delivered = stored.section(' ', 1, 1).toLongLong();
    EXPECT_LT(delivered, data.size() / 2);
    const QList<TransferRecordEntry> entries = TransferRecord(m_case + "/transfers.log").read();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.front().ending, "line lost");
    EXPECT_LE(qAbs(entries.front().bytes - delivered), kSlack)
        << entries.front().bytes << " recorded, " << delivered << " delivered";
    EXPECT_EQ(entries.front().sha256,
              QCryptographicHash::hash(data.left(entries.front().bytes), QCryptographicHash::Sha256)
                  .toHex());
}

// Plugged in again while the port stands for a device that is missing, the adapter is offered
// by its by-id link, which udev makes a while after the node (two seconds here, longer than the
// watch waits for a link once udev is done), and accepting stores that link.
TEST_F(RealDriverTest, ReplugOfferNamesTheByIdLink)
{
    ASSERT_TRUE(s_guest->unplugAdapter());
    const int command = startInGuest({"offer", "/dev/serial/by-id/usb-Old_Adapter_A1-if00-port0"});
    ASSERT_TRUE(
        GuestMachine::waitUntil([this] { return QFile::exists(m_case + "/watching"); }, 60000))
        << s_guest->output(command).toStdString();
    ASSERT_TRUE(s_guest->plugAdapter());
    const Outcome watched = finish(command);
    ASSERT_TRUE(watched.ran) << watched;
    EXPECT_FALSE(watched.timedOut);
    EXPECT_TRUE(watched.offer.contains(GuestMachine::kAdapterLink)) << watched.offer.toStdString();
    EXPECT_EQ(watched.stored, GuestMachine::kAdapterLink);
}

// A real 7-bit line never carries the eighth bit; the emulated UART does, and what is stored is
// what a real line would have brought.
TEST_F(RealDriverTest, KelOn16550StoresBytesWithBit7Cleared)
{
    // Bytes whose seven bits are the analyzer's end, abort or fillers never come as data on 7
    // bits, and a 00h there is what a BREAK brings: this case is about the eighth bit alone.
    const QByteArray data = analyzerData(8000, 3, [](char byte) {
        const char seven = static_cast<char>(byte & 0x7F);
        return seven == kEnd || seven == kAbort || seven == kVT || seven == kDC3 || seven == 0;
    });
    ASSERT_GT(data.count('\xC1'), 0);
    dataFile("LoggedData", data);
    startAnalyzer("u", "kel");
    const Outcome in = receive(k16550, "kel", 4);
    ASSERT_TRUE(in.ran && in.started) << in;
    QByteArray expected = data;
    for (char &byte : expected)
        byte = static_cast<char>(byte & 0x7F);
    EXPECT_EQ(firstDifference(in.saved, expected), -1) << "bit 7 reached the data file";
    EXPECT_EQ(in.status, "Transfer Complete") << in;
}

// A BREAK in the middle of an answer is a line error in the log; the 00h the UART brings with it
// is not data. The break comes once the driver has read every byte before it out of the UART,
// and the data goes on once it has read the break, as on a real line held at space for a
// while: a break that QEMU's UART took while data still waited in its FIFO was seen to flag the
// byte at the FIFO's head, so that byte was lost and the break's 00h came as data, which a real
// UART, which marks the break's own byte, never does.
TEST_F(RealDriverTest, BreakOn16550GoesToTheErrorLogNotTheData)
{
    const QByteArray data = analyzerData(6000, 4, [](char byte) { return byte == 0; });
    dataFile("LoggedSiteData", data);
    m_analyzer = std::make_unique<SimulatedAnalyzer>();
    const QString line =
        m_analyzer->start({"--model", "dax", "--data", m_data.path(), "--gap", "600"});
    ASSERT_FALSE(line.isEmpty());
    constexpr qint64 kBefore = 3000;
    TelnetRelay relay(line, s_guest->breakSocket(), kBefore);
    ASSERT_TRUE(relay.connected());
    const qint64 counted = driverReceived(2);
    ASSERT_GE(counted, 0);
    const int command = startInGuest({"receive", kBreak16550, "dax", "9"});
    ASSERT_TRUE(GuestMachine::waitUntil([&] { return relay.pausedForBreak(); }, kRunMs));
    ASSERT_TRUE(
        GuestMachine::waitUntil([&] { return driverReceived(2) == counted + kBefore; }, 60000));
    relay.sendBreak();
    // The driver counts the break's byte as received.
    ASSERT_TRUE(
        GuestMachine::waitUntil([&] { return driverReceived(2) == counted + kBefore + 1; }, 60000));
    relay.resume();
    const Outcome in = finish(command);
    ASSERT_TRUE(in.ran && in.started) << in;
    EXPECT_FALSE(in.saved.contains('\0'))
        << "the BREAK was stored as data at " << in.saved.indexOf('\0');
    const qsizetype differs = firstDifference(in.saved, data);
    EXPECT_EQ(differs, -1) << in.saved.size() << " bytes saved; sent "
                           << data.mid(differs - 2, 12).toHex(' ').toStdString() << ", saved "
                           << in.saved.mid(differs - 2, 12).toHex(' ').toStdString();
    ASSERT_EQ(in.errorLogs.size(), 1) << in;
    EXPECT_TRUE(in.errorLogs.front().contains(LoadText(Text::T1490_BreakCondition))) << in;
    EXPECT_FALSE(in.errorLogs.front().contains(LoadText(Text::T1363_TheConnectionToThe))) << in;
}

} // namespace
