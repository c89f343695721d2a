#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

namespace platform {

// The serial port the transfers talk through, a QSerialPort opened only for a transfer. What
// the library does not offer comes from the driver through the port's handle: how much of the
// output still waits in the driver (TIOCOUTQ), the line-error counters (TIOCGICOUNT) and a lock
// on the device itself, so a by-id link and its node cannot both be opened. A line set to 7 data
// bits delivers 7-bit bytes even where the device refused the setting (a pseudo-terminal) or
// passes an eighth bit (an emulated UART). A BREAK is counted, and the 00h it brings is not
// delivered as data. A line
// that goes away (adapter unplugged, other end closed) closes the port and is reported once.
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
    // Bits the line takes for one byte with these settings: start, data and stop bit.
    int bitsPerByte() const { return 1 + m_dataBits + 1; }

    // Opens the device with 1 stop bit, no parity, DTR and RTS raised. False when it cannot be
    // opened; openFailure() and openErrorText() tell why.
    bool OpenPort();
    void ClosePort();
    // Drops DTR and RTS, then closes: the program's last word on the line.
    void ShutDown();
    bool isOpen() const { return m_port.isOpen(); }
    OpenFailure openFailure() const { return m_openFailure; }
    QString openErrorText() const { return m_openErrorText; }

    // Bytes received and not yet read.
    qint64 InCount() const;
    // The received bytes that wait, in order, up to a block at a time; empty when none waits.
    QByteArray Read();
    // A request, announce or abort byte: it is handed to the driver before this returns, so it
    // goes out even when the port is closed soon after.
    void SendByte(char byte);
    void SendText(QByteArrayView text);
    // Bytes queued and not yet on the line: held by the port, or in the driver's queue where
    // the driver counts it (a UART's; a pseudo-terminal and some USB adapters always say 0).
    qint64 OutCount() const;
    // The part of OutCount that the port itself holds; TransmitReady follows once it drains.
    qint64 heldOutput() const { return isOpen() ? m_port.bytesToWrite() : 0; }
    void ClearOutput();
    void ClearInput();

    // Set when the driver counted such an event; cleared by ResetLine.
    bool framingError() const { return m_framingError; }
    bool overrunError() const { return m_overrunError; }
    bool parityError() const { return m_parityError; }
    bool breakReceived() const { return m_breakReceived; }
    void ResetLine();

signals:
    void IncomingData();
    void LineError();
    void TransmitReady();
    // The line went away while the port was open; the port has been closed.
    void LineLost();

private:
    struct ErrorCounts
    {
        int frame = 0;
        int overrun = 0;
        int parity = 0;
        int breaks = 0;
    };

    void recordOpenFailure();
    bool lockDevice();
    void applySettings();
    void onReadyRead();
    void deliver();
    void onBytesWritten();
    void onError(QSerialPort::SerialPortError error);
    void closeLostLine();
    bool readErrorCounts(ErrorCounts &counts) const;
    void checkLineErrors();
    void dropBreakNulls(QByteArray &bytes);

    QSerialPort m_port;
    QString m_device;
    qint32 m_baudRate = 9600;
    int m_dataBits = 8;
    OpenFailure m_openFailure = OpenFailure::None;
    QString m_openErrorText;
    QByteArray m_kept;          // what arrived before the line was lost, still to be read
    QTimer m_gather;            // a slow line's next look at what gathered
    QTimer m_lineCheck;         // looks at the error counters while no data comes to show them
    bool m_countsKnown = false; // the driver keeps error counters
    ErrorCounts m_counts;
    bool m_framingError = false;
    bool m_overrunError = false;
    bool m_parityError = false;
    bool m_breakReceived = false;
    int m_breakNulls = 0; // counted BREAKs whose 00h is still to be taken out of the data
    int m_breakLooks = 0; // reads left to find it in
    bool m_lost = false;  // the loss is being reported; later errors are echoes of it
};

} // namespace platform
