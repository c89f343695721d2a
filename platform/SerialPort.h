#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <memory>
#include <termios.h>

namespace platform {

// The serial port the transfers talk through. It is opened only for a transfer. Incoming bytes
// are read in blocks (Read while InCount is above 0), so a reader handles each block in one
// pass. On a slow line IncomingData comes at most every few milliseconds with what gathered
// meanwhile, not once for every byte or two the driver delivers; a fast line is read as soon as
// it has data. The descriptor is the port's own: nothing reads it behind the port's back. Bytes
// sent go straight to the driver while it takes them; what it cannot take yet the port holds and
// hands on as room comes (a full driver is no error). The driver's own queue counts in OutCount, so
// a sender that keeps OutCount small keeps what is on its way small. Line errors are read from the
// driver's error counters where it keeps them; a line that goes away (adapter unplugged, other end
// closed) closes the port and is reported once.
class SerialPort : public QObject
{
    Q_OBJECT

public:
    enum class OpenFailure { None, NoDevice, NotFound, Permission, InUse, Other };

    explicit SerialPort(QObject *parent = nullptr);
    ~SerialPort() override;

    // Settings used by the next OpenPort. A setting the device refuses is skipped.
    void setDevice(const QString &path) { m_device = path; }
    QString device() const { return m_device; }
    void setBaudRate(qint32 rate) { m_baudRate = rate; }
    qint32 baudRate() const { return m_baudRate; }
    void setDataBits(int bits) { m_dataBits = bits; }
    int dataBits() const { return m_dataBits; }

    // Opens the device with 1 stop bit, no parity, DTR and RTS raised. False when it cannot be
    // opened; openFailure() and openErrorText() tell why.
    bool OpenPort();
    void ClosePort();
    // Drops DTR and RTS, then closes: the program's last word on the line.
    void ShutDown();
    bool isOpen() const { return m_fd >= 0; }
    OpenFailure openFailure() const { return m_openFailure; }
    QString openErrorText() const { return m_openErrorText; }

    // Bytes received and not yet read.
    qint64 InCount() const;
    // The received bytes that wait, in order, up to a block at a time; empty when none waits.
    QByteArray Read();
    // A request, announce or abort byte: it reaches the driver before this returns, waiting up
    // to a second for room, so it goes out even when the port is closed soon after.
    void SendByte(char byte);
    void SendText(QByteArrayView text);
    // Bytes queued and not yet on the line: held by the port, or in the driver's queue.
    qint64 OutCount() const;
    // The part of OutCount that the port itself holds; TransmitReady follows once it drains.
    qint64 heldOutput() const;
    void ClearOutput();
    void ClearInput();

    // Set when the driver counted such an error; cleared by ResetLine.
    bool framingError() const { return m_framingError; }
    bool overrunError() const { return m_overrunError; }
    bool parityError() const { return m_parityError; }
    void ResetLine();

signals:
    void IncomingData();
    void LineError();
    void TransmitReady();
    // The line went away while the port was open; the port has been closed.
    void LineLost(const QString &reason);

private:
    struct ErrorCounts
    {
        int frame = 0;
        int overrun = 0;
        int parity = 0;
    };

    bool openDevice();
    void applySettings();
    void onReadable();
    void deliver();
    qint64 fetch();
    void lose(const QString &reason);
    bool deviceRemoved() const;
    void closeLostLine();
    qint64 writeDirect(const char *data, qint64 size);
    void hold(const char *data, qint64 size);
    void onWritable();
    bool readErrorCounts(ErrorCounts &counts) const;
    void checkLineErrors();
    void recordOpenFailure();

    int m_fd = -1;
    termios m_restored{}; // the device's settings before it was opened, given back at the close
    QString m_device;
    qint32 m_baudRate = 9600;
    int m_dataBits = 8;
    OpenFailure m_openFailure = OpenFailure::None;
    QString m_openErrorText;
    QByteArray m_input;  // fetched from the driver, not yet read
    QByteArray m_output; // sent while the driver had no room, not yet handed to it
    std::unique_ptr<QSocketNotifier> m_readable; // while the line is quiet or fast
    std::unique_ptr<QSocketNotifier> m_writable; // while m_output holds bytes
    QTimer m_gather;                             // a slow line's next look at what gathered
    bool m_fast = false;        // the last look found enough that the next waits for nothing
    bool m_countsKnown = false; // the driver keeps error counters
    ErrorCounts m_counts;
    bool m_framingError = false;
    bool m_overrunError = false;
    bool m_parityError = false;
    bool m_lost = false; // the loss is being reported; later errors are echoes of it
    QString m_lostReason;
};

} // namespace platform
