#include "SerialPort.h"

#include "platform/NativeName.h"

#include <QMetaObject>

#include <algorithm>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// The most one Read hands over.
constexpr qint64 kReadBlock = 64 * 1024;
// How often the error counters are looked at while no data comes: a BREAK or a framing error
// on a line that says nothing else still reaches the log while the transfer runs.
constexpr int kLineCheckMs = 100;
// A slow line's bytes are gathered this long before they are handed on.
constexpr int kGatherMs = 50;
// A read of this much is on a fast line, handed on at once.
constexpr qint64 kFastBytes = 1024;
// How many reads a counted BREAK's 00h is looked for in.
constexpr int kBreakLooks = 2;

} // namespace

SerialPort::SerialPort(QObject *parent) : QObject(parent)
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(kGatherMs);
    connect(&m_gather, &QTimer::timeout, this, &SerialPort::deliver);
    m_lineCheck.setInterval(kLineCheckMs);
    connect(&m_lineCheck, &QTimer::timeout, this, &SerialPort::checkLineErrors);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
    connect(&m_port, &QSerialPort::bytesWritten, this, &SerialPort::onBytesWritten);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPort::onError);
}

SerialPort::~SerialPort()
{
    ClosePort();
}

bool SerialPort::OpenPort()
{
    m_openFailure = OpenFailure::None;
    m_openErrorText.clear();
    if (isOpen())
        return true;
    if (m_device.isEmpty()) {
        m_openFailure = OpenFailure::NoDevice;
        return false;
    }
    m_lost = false;
    m_kept.clear();
    m_breakNulls = 0;
    m_port.setReadBufferSize(0);
    m_port.setPortName(m_device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        recordOpenFailure();
        return false;
    }
    if (!lockDevice()) {
        m_port.close();
        m_openFailure = OpenFailure::InUse;
        return false;
    }
    applySettings();
    m_countsKnown = readErrorCounts(m_counts);
    ResetLine();
    if (m_countsKnown)
        m_lineCheck.start();
    return true;
}

// The library reports a device another program holds (its lock file, or exclusive use) as a
// permission error; a device this user may open is in use instead
// (PtyLine.PortHeldByAnotherProgramIsInUse).
void SerialPort::recordOpenFailure()
{
    m_openErrorText = m_port.errorString();
    switch (m_port.error()) {
    case QSerialPort::DeviceNotFoundError:
        m_openFailure = OpenFailure::NotFound;
        break;
    case QSerialPort::PermissionError:
        m_openFailure = ::access(NativeName::encode(m_device).constData(), R_OK | W_OK) == 0
                            ? OpenFailure::InUse
                            : OpenFailure::Permission;
        break;
    default:
        m_openFailure = OpenFailure::Other;
        break;
    }
    m_port.clearError();
}

// The library's lock file is named after the path it was given, so a by-id link and the node
// it points at would each get a lock of their own, and root passes exclusive use. A lock on
// the device itself holds whichever name opened it (PtyLine.PortHeldThroughALinkIsInUse).
bool SerialPort::lockDevice()
{
    return ::flock(static_cast<int>(m_port.handle()), LOCK_EX | LOCK_NB) == 0;
}

// 1 stop bit, no parity, no flow control, DTR and RTS raised, each setting on its own: a device
// that refuses one (a pseudo-terminal refuses 7 data bits) still gets the others.
void SerialPort::applySettings()
{
    m_port.setBaudRate(m_baudRate);
    m_port.setDataBits(m_dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setDataTerminalReady(true);
    m_port.setRequestToSend(true);
    m_port.clear(QSerialPort::AllDirections);
    m_port.clearError();
}

void SerialPort::ClosePort()
{
    m_gather.stop();
    m_lineCheck.stop();
    if (isOpen())
        m_port.close();
    m_port.clearError();
    m_kept.clear();
}

void SerialPort::ShutDown()
{
    if (isOpen()) {
        m_port.setDataTerminalReady(false);
        m_port.setRequestToSend(false);
    }
    ClosePort();
}

qint64 SerialPort::InCount() const
{
    return m_kept.size() + (isOpen() ? m_port.bytesAvailable() : 0);
}

QByteArray SerialPort::Read()
{
    QByteArray bytes = std::exchange(m_kept, QByteArray());
    if (bytes.isEmpty() && isOpen())
        bytes = m_port.read(std::min(m_port.bytesAvailable(), kReadBlock));
    dropBreakNulls(bytes);
    // A 7-bit line carries no eighth bit.
    if (m_dataBits == 7)
        for (char &byte : bytes)
            byte = static_cast<char>(byte & 0x7f);
    return bytes;
}

// A BREAK arrives as a 00h byte with the raw settings; the driver counts it. The 00h is taken
// out of what was read with it, the last one there being the newest: it is looked for in this
// read and the next, and a break whose 00h never came drops nothing later. The driver's own
// way (IGNBRK) drops whatever byte the UART flags with the break, and an emulated 16550 flags
// the byte at the head of its FIFO, a byte of data (RealDriverTest.BreakOn16550GoesToTheError
// LogNotTheData).
void SerialPort::dropBreakNulls(QByteArray &bytes)
{
    while (m_breakNulls > 0 && !bytes.isEmpty()) {
        const qsizetype at = bytes.lastIndexOf('\0');
        if (at < 0) {
            if (--m_breakLooks <= 0)
                m_breakNulls = 0;
            return;
        }
        bytes.remove(at, 1);
        --m_breakNulls;
    }
}

void SerialPort::SendByte(char byte)
{
    if (!isOpen())
        return;
    m_port.write(&byte, 1);
    m_port.flush();
}

// The library hands the bytes on as the driver has room: a full driver is no error.
void SerialPort::SendText(QByteArrayView text)
{
    if (isOpen() && !text.isEmpty())
        m_port.write(text.constData(), text.size());
}

qint64 SerialPort::OutCount() const
{
    if (!isOpen())
        return 0;
    int queued = 0;
    if (::ioctl(static_cast<int>(m_port.handle()), TIOCOUTQ, &queued) != 0)
        queued = 0;
    return m_port.bytesToWrite() + queued;
}

void SerialPort::ClearOutput()
{
    if (isOpen())
        m_port.clear(QSerialPort::Output);
}

void SerialPort::ClearInput()
{
    m_kept.clear();
    if (isOpen())
        m_port.clear(QSerialPort::Input);
}

void SerialPort::ResetLine()
{
    m_framingError = false;
    m_overrunError = false;
    m_parityError = false;
    m_breakReceived = false;
}

// A slow line is read a few dozen times a second, not at every few bytes the driver hands
// over: after a small read the library is told its buffer is full, so it stops watching the
// line until the gather time has passed, and then reads everything that gathered at once
// (PtyLine.SlowLineArrivesWholeInGatheredBlocksAndALoneByteAfterAPause). The library alone
// wakes the program at every few bytes, and a paced receive then costs some three times the
// CPU of a plain read() loop (bench_transfer BM_Receive). This is the one batching between the
// line and a receive's file: the receive writes each block it reads here in one write.
void SerialPort::onReadyRead()
{
    if (m_gather.isActive())
        return;
    if (m_port.bytesAvailable() < kFastBytes) {
        m_port.setReadBufferSize(1);
        m_gather.start();
        return;
    }
    deliver();
}

void SerialPort::deliver()
{
    m_port.setReadBufferSize(0);
    checkLineErrors();
    if (m_port.bytesAvailable() > 0)
        emit IncomingData();
}

void SerialPort::onBytesWritten()
{
    if (isOpen() && m_port.bytesToWrite() == 0)
        emit TransmitReady();
}

// On a line that went away the library reports a read error again at every turn of the event
// loop, or a resource error once, and leaves the port open: the port is closed once whatever
// runs now has returned, and the loss reported once (PtyLine.LostLineIsReportedOnceAndClosesThe
// Port). Whatever the driver said (EIO, ENODEV, a hang-up), the line is gone.
void SerialPort::onError(QSerialPort::SerialPortError error)
{
    const bool lineGone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                          error == QSerialPort::WriteError;
    if (!lineGone || !isOpen() || m_lost)
        return;
    m_lost = true;
    QMetaObject::invokeMethod(this, &SerialPort::closeLostLine, Qt::QueuedConnection);
}

void SerialPort::closeLostLine()
{
    // Nothing to do when the port was closed, or closed and opened again, meanwhile.
    if (!isOpen() || !m_lost)
        return;
    // What arrived before the loss stays readable.
    QByteArray kept = m_kept + m_port.readAll();
    m_gather.stop();
    m_lineCheck.stop();
    m_port.close();
    m_port.clearError();
    m_kept = std::move(kept);
    emit LineLost();
}

// The kernel counts breaks and framing, overrun and parity errors per port for the drivers of
// real UARTs and most USB adapters; pseudo-terminals keep no counters.
bool SerialPort::readErrorCounts(ErrorCounts &counts) const
{
    serial_icounter_struct kernelCounts{};
    if (!isOpen() || ::ioctl(static_cast<int>(m_port.handle()), TIOCGICOUNT, &kernelCounts) != 0)
        return false;
    counts.frame = kernelCounts.frame;
    counts.overrun = kernelCounts.overrun + kernelCounts.buf_overrun;
    counts.parity = kernelCounts.parity;
    counts.breaks = kernelCounts.brk;
    return true;
}

void SerialPort::checkLineErrors()
{
    ErrorCounts now;
    if (!m_countsKnown || !readErrorCounts(now))
        return;
    const bool framing = now.frame != m_counts.frame;
    const bool overrun = now.overrun != m_counts.overrun;
    const bool parity = now.parity != m_counts.parity;
    const int newBreaks = now.breaks - m_counts.breaks;
    const bool breaks = newBreaks != 0;
    m_counts = now;
    if (!framing && !overrun && !parity && !breaks)
        return;
    m_framingError = m_framingError || framing;
    m_overrunError = m_overrunError || overrun;
    m_parityError = m_parityError || parity;
    m_breakReceived = m_breakReceived || breaks;
    if (breaks) {
        m_breakNulls += std::max(newBreaks, 0);
        m_breakLooks = kBreakLooks;
    }
    emit LineError();
}

} // namespace platform
