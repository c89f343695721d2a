#include "SerialPort.h"

#include "platform/NativeName.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// The most one look at the driver fetches.
constexpr qint64 kReadBlock = 64 * 1024;
// The most one read asks for: more than a slow line gathers, what a fast one has at a time.
constexpr qint64 kReadChunk = 4096;
// How long SendByte waits for the driver to take its byte.
constexpr int kByteWaitMs = 1000;
// A slow line is looked at this often while it talks: an end or abort byte is handled within
// this time, and the program wakes a few dozen times a second instead of at every few bytes.
constexpr int kGatherMs = 15;
// A look that finds this much is on a fast line: the next one waits for nothing.
constexpr qint64 kFastBytes = 1024;

QString systemText(int error)
{
    return QString::fromLocal8Bit(::strerror(error));
}

SerialPort::OpenFailure failureFor(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return SerialPort::OpenFailure::NotFound;
    case EACCES:
    case EPERM:
        return SerialPort::OpenFailure::Permission;
    case EBUSY:
    case EWOULDBLOCK:
        return SerialPort::OpenFailure::InUse;
    default:
        return SerialPort::OpenFailure::Other;
    }
}

// The rates the analyzers and their adapters use; another is refused, as a device would.
speed_t speedFor(qint32 rate)
{
    constexpr std::array<std::pair<qint32, speed_t>, 11> kSpeeds{{{300, B300},
                                                                  {600, B600},
                                                                  {1200, B1200},
                                                                  {2400, B2400},
                                                                  {4800, B4800},
                                                                  {9600, B9600},
                                                                  {19200, B19200},
                                                                  {38400, B38400},
                                                                  {57600, B57600},
                                                                  {115200, B115200},
                                                                  {230400, B230400}}};
    for (const auto &[bits, speed] : kSpeeds) {
        if (bits == rate)
            return speed;
    }
    return B0;
}

} // namespace

SerialPort::SerialPort(QObject *parent) : QObject(parent)
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(kGatherMs);
    connect(&m_gather, &QTimer::timeout, this, &SerialPort::deliver);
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
    if (!openDevice())
        return false;
    m_lost = false;
    m_fast = false;
    m_input.clear();
    m_output.clear();
    m_readable = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_readable.get(), &QSocketNotifier::activated, this, &SerialPort::onReadable);
    m_writable = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
    m_writable->setEnabled(false);
    connect(m_writable.get(), &QSocketNotifier::activated, this, &SerialPort::onWritable);
    applySettings();
    m_countsKnown = readErrorCounts(m_counts);
    ResetLine();
    return true;
}

// Opens the device for this program alone: another program that holds it (a lock on it, or
// exclusive use) makes the open fail as in use.
bool SerialPort::openDevice()
{
    const QByteArray path = NativeName::encode(m_device);
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int error = errno;
    if (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::tcgetattr(fd, &m_restored) == 0) {
            ::ioctl(fd, TIOCEXCL);
            m_fd = fd;
            return true;
        }
        error = errno;
        ::close(fd);
    }
    m_openFailure = failureFor(error);
    m_openErrorText = systemText(error);
    return false;
}

// Raw bytes, 1 stop bit, no parity, no flow control, DTR and RTS raised. Each setting on its
// own: a device that refuses one (a pseudo-terminal refuses 7 data bits) still gets the others.
// Reads never wait: an empty line reads as EAGAIN, a line that hung up as the end of the file.
void SerialPort::applySettings()
{
    termios settings = m_restored;
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    ::tcsetattr(m_fd, TCSANOW, &settings);
    const speed_t speed = speedFor(m_baudRate);
    if (speed != B0 && ::cfsetispeed(&settings, speed) == 0 &&
        ::cfsetospeed(&settings, speed) == 0 && ::tcsetattr(m_fd, TCSANOW, &settings) != 0)
        ::tcgetattr(m_fd, &settings);
    settings.c_cflag = (settings.c_cflag & ~CSIZE) | (m_dataBits == 7 ? CS7 : CS8);
    ::tcsetattr(m_fd, TCSANOW, &settings);
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(m_fd, TIOCMBIS, &lines);
    ::tcflush(m_fd, TCIOFLUSH);
}

void SerialPort::ClosePort()
{
    m_gather.stop();
    m_readable.reset();
    m_writable.reset();
    m_output.clear();
    if (isOpen()) {
        ::tcsetattr(m_fd, TCSANOW, &m_restored);
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
        m_fd = -1;
    }
    m_input.clear();
}

void SerialPort::ShutDown()
{
    if (isOpen()) {
        int lines = TIOCM_DTR | TIOCM_RTS;
        ::ioctl(m_fd, TIOCMBIC, &lines);
    }
    ClosePort();
}

qint64 SerialPort::InCount() const
{
    int waiting = 0;
    if (!isOpen() || ::ioctl(m_fd, TIOCINQ, &waiting) != 0)
        waiting = 0;
    return m_input.size() + waiting;
}

QByteArray SerialPort::Read()
{
    if (m_input.isEmpty() && isOpen())
        fetch();
    return std::exchange(m_input, QByteArray());
}

// Moves what the driver holds, up to a block, to the end of m_input, reading straight into it:
// one read for what a slow line gathered. The count fetched; a line found gone is reported,
// with what came before it kept.
qint64 SerialPort::fetch()
{
    qint64 fetched = 0;
    while (fetched < kReadBlock) {
        const qsizetype before = m_input.size();
        const qsizetype wanted = std::min<qint64>(kReadChunk, kReadBlock - fetched);
        m_input.resize(before + wanted);
        const ssize_t got = ::read(m_fd, m_input.data() + before, static_cast<size_t>(wanted));
        const int error = errno;
        m_input.truncate(before + std::max<ssize_t>(got, 0));
        if (got > 0) {
            fetched += got;
            if (got < wanted)
                break;
            continue;
        }
        if (got < 0 && (error == EAGAIN || error == EINTR))
            break;
        lose(got == 0 ? systemText(EIO) : systemText(error));
        break;
    }
    return fetched;
}

void SerialPort::onReadable()
{
    if (m_fast) {
        deliver();
        return;
    }
    // Let a slow line's next bytes gather: one look in a while reads them all.
    m_readable->setEnabled(false);
    m_gather.start();
}

// Looks at what the driver holds and tells the reader of anything new. While a slow line talks
// the next look follows after the gather time, with the descriptor left unwatched meanwhile; a
// quiet line is watched again, so its next byte wakes the port.
void SerialPort::deliver()
{
    if (!isOpen() || m_lost)
        return;
    const qint64 fetched = fetch();
    if (m_lost)
        return;
    if (fetched == 0) {
        m_fast = false;
        m_readable->setEnabled(true);
        return;
    }
    m_fast = fetched >= kFastBytes;
    checkLineErrors();
    emit IncomingData();
    if (!isOpen() || m_lost)
        return;
    m_readable->setEnabled(m_fast);
    if (!m_fast)
        m_gather.start();
}

// Hands bytes to the driver at once, as many as it takes now; 0 when it takes none. Only while
// the port holds nothing itself, so that every byte keeps its place.
qint64 SerialPort::writeDirect(const char *data, qint64 size)
{
    if (!isOpen() || !m_output.isEmpty() || size <= 0)
        return 0;
    const ssize_t written = ::write(m_fd, data, static_cast<size_t>(size));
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
        ::write(m_fd, m_output.constData(), static_cast<size_t>(m_output.size()));
    if (written < 0 && errno != EAGAIN && errno != EINTR) {
        m_writable->setEnabled(false);
        lose(systemText(errno));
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
    if (!isOpen())
        return;
    QElapsedTimer waited;
    waited.start();
    while (m_output.isEmpty()) {
        if (writeDirect(&byte, 1) == 1)
            return;
        const qint64 left = kByteWaitMs - waited.elapsed();
        if (errno != EAGAIN || left <= 0)
            break;
        pollfd room{m_fd, POLLOUT, 0};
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
    if (!isOpen())
        return 0;
    // The driver's queue (a UART's, a USB adapter's); a pseudo-terminal keeps none it tells of.
    int queued = 0;
    if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0)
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
    if (isOpen())
        ::tcflush(m_fd, TCOFLUSH);
}

void SerialPort::ClearInput()
{
    m_input.clear();
    if (isOpen())
        ::tcflush(m_fd, TCIFLUSH);
}

void SerialPort::ResetLine()
{
    m_framingError = false;
    m_overrunError = false;
    m_parityError = false;
}

// The kernel counts framing, overrun and parity errors per port for the drivers of real UARTs
// and most USB adapters; pseudo-terminals keep no counters.
bool SerialPort::readErrorCounts(ErrorCounts &counts) const
{
    serial_icounter_struct kernelCounts{};
    if (!isOpen() || ::ioctl(m_fd, TIOCGICOUNT, &kernelCounts) != 0)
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

// The line went away (adapter unplugged, other end closed). It is closed once whatever runs
// now has returned, and the loss reported once.
void SerialPort::lose(const QString &reason)
{
    if (m_lost)
        return;
    m_lost = true;
    // An adapter pulled out ends the line with whatever the driver says last; that its device
    // is gone is the cause the user can act on.
    m_lostReason = deviceRemoved() ? systemText(ENODEV) : reason;
    if (m_readable)
        m_readable->setEnabled(false);
    QMetaObject::invokeMethod(this, &SerialPort::closeLostLine, Qt::QueuedConnection);
}

// The device node the port was opened by is gone, or stands for another device now.
bool SerialPort::deviceRemoved() const
{
    struct stat opened = {};
    struct stat named = {};
    if (::fstat(m_fd, &opened) != 0)
        return false;
    if (::stat(NativeName::encode(m_device).constData(), &named) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return named.st_rdev != opened.st_rdev;
}

void SerialPort::closeLostLine()
{
    // Nothing to do when the port was closed, or closed and opened again, meanwhile.
    if (!isOpen() || !m_lost)
        return;
    // What arrived before the loss stays readable.
    QByteArray input = std::move(m_input);
    m_input.clear();
    m_gather.stop();
    m_readable.reset();
    m_writable.reset();
    m_output.clear();
    ::close(m_fd);
    m_fd = -1;
    m_input = std::move(input);
    emit LineLost(m_lostReason);
}

} // namespace platform
