#include "SerialPort.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// The most Read hands out at once.
constexpr qint64 kReadBlock = 64 * 1024;
// How long SendByte waits for the driver to take its byte.
constexpr int kByteWaitMs = 1000;

} // namespace

SerialPort::SerialPort(QObject *parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPort::onErrorOccurred);
}

bool SerialPort::OpenPort()
{
    m_openFailure = OpenFailure::None;
    m_openErrorText.clear();
    if (m_port.isOpen())
        return true;
    if (m_device.isEmpty()) {
        m_openFailure = OpenFailure::NoDevice;
        return false;
    }
    m_port.setPortName(m_device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        recordOpenFailure();
        return false;
    }
    m_lost = false;
    m_input.clear();
    m_output.clear();
    m_writable = std::make_unique<QSocketNotifier>(m_port.handle(), QSocketNotifier::Write);
    m_writable->setEnabled(false);
    connect(m_writable.get(), &QSocketNotifier::activated, this, &SerialPort::onWritable);
    // Each setting on its own: a device that refuses one (a pseudo-terminal refuses 7 data bits)
    // still gets the others.
    m_port.setBaudRate(m_baudRate);
    m_port.setDataBits(static_cast<QSerialPort::DataBits>(m_dataBits));
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setDataTerminalReady(true);
    m_port.setRequestToSend(true);
    m_countsKnown = readErrorCounts(m_counts);
    ResetLine();
    return true;
}

void SerialPort::recordOpenFailure()
{
    switch (m_port.error()) {
    case QSerialPort::DeviceNotFoundError:
        m_openFailure = OpenFailure::NotFound;
        break;
    case QSerialPort::PermissionError:
        // Qt reports a device locked or held by another program this way too, and takes the
        // lock before it looks for the device: only a device there that the user may not read
        // and write is a matter of permissions.
        if (::access(QFile::encodeName(m_device).constData(), R_OK | W_OK) == 0)
            m_openFailure = OpenFailure::InUse;
        else
            m_openFailure = errno == ENOENT ? OpenFailure::NotFound : OpenFailure::Permission;
        break;
    default:
        m_openFailure = OpenFailure::Other;
        break;
    }
    m_openErrorText = m_port.errorString();
    m_port.clearError();
}

void SerialPort::ClosePort()
{
    m_writable.reset();
    m_output.clear();
    if (m_port.isOpen())
        m_port.close();
    m_input.clear();
}

void SerialPort::ShutDown()
{
    if (m_port.isOpen()) {
        m_port.setDataTerminalReady(false);
        m_port.setRequestToSend(false);
    }
    ClosePort();
}

qint64 SerialPort::InCount() const
{
    return m_port.isOpen() ? m_input.size() + m_port.bytesAvailable() : m_input.size();
}

QByteArray SerialPort::Read()
{
    if (!m_input.isEmpty())
        return std::exchange(m_input, QByteArray());
    // Sized to what waits: a block of the full size would be allocated for every few bytes.
    return m_port.isOpen() ? m_port.read(std::min(m_port.bytesAvailable(), kReadBlock))
                           : QByteArray();
}

// Hands bytes to the driver at once, as many as it takes now; 0 when it takes none. Only while
// the port holds nothing itself, so that every byte keeps its place.
qint64 SerialPort::writeDirect(const char *data, qint64 size)
{
    if (!m_port.isOpen() || !m_output.isEmpty() || size <= 0)
        return 0;
    const ssize_t written = ::write(m_port.handle(), data, static_cast<size_t>(size));
    return written > 0 ? written : 0;
}

// Keeps what the driver could not take, to hand on when it has room.
void SerialPort::hold(const char *data, qint64 size)
{
    if (size <= 0 || !m_writable)
        return;
    m_output.append(data, size);
    m_writable->setEnabled(true);
}

void SerialPort::onWritable()
{
    const ssize_t written =
        ::write(m_port.handle(), m_output.constData(), static_cast<size_t>(m_output.size()));
    if (written < 0 && errno != EAGAIN && errno != EINTR) {
        m_writable->setEnabled(false);
        if (!m_lost) {
            m_lost = true;
            m_lostReason = QString::fromLocal8Bit(::strerror(errno));
            QMetaObject::invokeMethod(this, &SerialPort::closeLostLine, Qt::QueuedConnection);
        }
        return;
    }
    if (written > 0)
        m_output.remove(0, written);
    if (m_output.isEmpty()) {
        m_writable->setEnabled(false);
        emit TransmitReady();
    }
}

void SerialPort::SendByte(char byte)
{
    if (!m_port.isOpen())
        return;
    QElapsedTimer waited;
    waited.start();
    while (m_output.isEmpty()) {
        if (writeDirect(&byte, 1) == 1)
            return;
        const qint64 left = kByteWaitMs - waited.elapsed();
        if (errno != EAGAIN || left <= 0)
            break;
        pollfd room{m_port.handle(), POLLOUT, 0};
        ::poll(&room, 1, static_cast<int>(left));
    }
    // Behind what the port holds, or on a line that has had no room for a second.
    hold(&byte, 1);
}

void SerialPort::SendText(QByteArrayView text)
{
    const qint64 direct = writeDirect(text.constData(), text.size());
    hold(text.constData() + direct, text.size() - direct);
}

qint64 SerialPort::OutCount() const
{
    if (!m_port.isOpen())
        return 0;
    // The driver's queue (a UART's, a USB adapter's); a pseudo-terminal keeps none it tells of.
    int queued = 0;
    if (::ioctl(m_port.handle(), TIOCOUTQ, &queued) != 0)
        queued = 0;
    return m_output.size() + queued;
}

qint64 SerialPort::heldOutput() const
{
    return m_output.size();
}

void SerialPort::ClearOutput()
{
    m_output.clear();
    if (m_writable)
        m_writable->setEnabled(false);
    if (m_port.isOpen())
        m_port.clear(QSerialPort::Output);
}

void SerialPort::ClearInput()
{
    m_input.clear();
    if (m_port.isOpen())
        m_port.clear(QSerialPort::Input);
}

void SerialPort::ResetLine()
{
    m_framingError = false;
    m_overrunError = false;
    m_parityError = false;
    if (m_port.isOpen())
        m_port.clearError();
}

void SerialPort::onReadyRead()
{
    checkLineErrors();
    emit IncomingData();
}

// The kernel counts framing, overrun and parity errors per port for the drivers of real UARTs
// and most USB adapters; pseudo-terminals keep no counters.
bool SerialPort::readErrorCounts(ErrorCounts &counts) const
{
    serial_icounter_struct kernelCounts{};
    if (!m_port.isOpen() || ::ioctl(m_port.handle(), TIOCGICOUNT, &kernelCounts) != 0)
        return false;
    counts.frame = kernelCounts.frame;
    counts.overrun = kernelCounts.overrun + kernelCounts.buf_overrun;
    counts.parity = kernelCounts.parity;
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
    m_counts = now;
    if (!framing && !overrun && !parity)
        return;
    m_framingError = m_framingError || framing;
    m_overrunError = m_overrunError || overrun;
    m_parityError = m_parityError || parity;
    emit LineError();
}

void SerialPort::onErrorOccurred(QSerialPort::SerialPortError error)
{
    const bool lineGone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                          error == QSerialPort::WriteError;
    if (!lineGone || !m_port.isOpen() || m_lost)
        return;
    // Qt goes on reporting a vanished line, in a busy loop for read errors, and keeps the port
    // open. Close it once the port's own handler has returned, and report the loss once.
    m_lost = true;
    m_lostReason = m_port.errorString();
    QMetaObject::invokeMethod(this, &SerialPort::closeLostLine, Qt::QueuedConnection);
}

void SerialPort::closeLostLine()
{
    // Nothing to do when the port was closed, or closed and opened again, meanwhile.
    if (!m_port.isOpen() || !m_lost)
        return;
    // What arrived before the loss stays readable.
    if (m_port.bytesAvailable() > 0)
        m_input.append(m_port.readAll());
    m_writable.reset();
    m_output.clear();
    m_port.close();
    emit LineLost(m_lostReason);
}

} // namespace platform
