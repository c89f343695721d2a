#include "RawLine.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kAnnounce = 0x19;
constexpr char kEnd = 0x1A;

class RawTerminal
{
public:
    explicit RawTerminal(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            throw std::runtime_error("cannot open the line");
        termios settings{};
        tcgetattr(m_fd, &settings);
        cfmakeraw(&settings);
        tcsetattr(m_fd, TCSANOW, &settings);
    }
    ~RawTerminal() { ::close(m_fd); }

    void wait(short events)
    {
        pollfd watch{m_fd, events, 0};
        ::poll(&watch, 1, 1000);
    }

    // Writes all of it. With a window, each write only tops the driver's queue (TIOCOUTQ) up
    // to that many bytes; without, each hands over as much as the line takes.
    void writeAll(const char *data, qint64 size, qint64 window = 0)
    {
        while (size > 0) {
            qint64 room = size;
            if (window > 0) {
                int queued = 0;
                ::ioctl(m_fd, TIOCOUTQ, &queued);
                room = std::min(window - queued, size);
            }
            const ssize_t written = room > 0 ? ::write(m_fd, data, size_t(room)) : 0;
            if (written > 0) {
                data += written;
                size -= written;
            } else if (written == 0 || errno == EAGAIN) {
                wait(POLLOUT);
            } else {
                throw std::runtime_error("write to the line failed");
            }
        }
    }

    // Reads up to the end byte; the count of bytes before it.
    qint64 readToEnd()
    {
        std::vector<char> buffer(65536);
        qint64 count = 0;
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
            if (got > 0) {
                for (ssize_t i = 0; i < got; ++i) {
                    if (buffer[size_t(i)] == kEnd)
                        return count + i;
                }
                count += got;
            } else if (got < 0 && errno == EAGAIN) {
                wait(POLLIN);
            } else {
                throw std::runtime_error("read from the line failed");
            }
        }
    }

private:
    int m_fd = -1;
};

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

LineFigures rawReceive(const QString &line, char code)
{
    RawTerminal terminal(line);
    const double cpuStart = processCpuSeconds();
    const Clock::time_point start = Clock::now();
    terminal.writeAll(&code, 1);
    LineFigures figures;
    figures.bytes = terminal.readToEnd();
    figures.seconds = secondsSince(start);
    figures.cpuSeconds = processCpuSeconds() - cpuStart;
    return figures;
}

LineFigures rawSend(const QString &line, const QString &file, int gapMs, qint64 window)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the file to send");
    RawTerminal terminal(line);
    const double cpuStart = processCpuSeconds();
    const Clock::time_point start = Clock::now();
    terminal.writeAll(&kAnnounce, 1);
    std::vector<char> buffer(65536);
    LineFigures figures;
    qint64 got = 0;
    while ((got = input.read(buffer.data(), qint64(buffer.size()))) > 0) {
        terminal.writeAll(buffer.data(), got, window);
        figures.bytes += got;
    }
    terminal.readToEnd();
    figures.seconds = secondsSince(start) - gapMs / 1000.0;
    figures.cpuSeconds = processCpuSeconds() - cpuStart;
    return figures;
}
