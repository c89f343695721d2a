// A stand-in for a KEL or DAX analyzer at the other end of a serial line, for tests and demos.
// It answers each control code with the content of that kind's file and then 1Ah, stores a file
// announced with 19h and acknowledges it with 1Ah, and can misbehave on request.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <getopt.h>
#include <iterator>
#include <map>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned char kAbort = 0x01;
constexpr unsigned char kAnnounce = 0x19;
constexpr unsigned char kEnd = 0x1A;
constexpr unsigned char kFillerVT = 0x0B;
constexpr unsigned char kFillerDC3 = 0x13;

// The file that answers each control code, per model.
const std::map<int, std::string> kKelFiles{
    {4, "LoggedData"}, {12, "Calibration"}, {5, "RouteAll"}, {14, "RouteModified"}, {7, "Setup"}};
const std::map<int, std::string> kDaxFiles{{9, "LoggedSiteData"}, {2, "LibraryNames"},
                                           {21, "FullSetup"},     {14, "GeneralSetup"},
                                           {7, "UserGasLibrary"}, {18, "ReportDefinition"},
                                           {4, "LocationList"},   {16, "SupplementalLocationList"}};

const char kUsage[] = R"(Usage: analyzer-sim [options]

Plays a KEL or DAX analyzer on a serial line. Without --device it makes a pseudo-terminal and
prints the path of its terminal side as the first line of its output; programs open that path
as their serial port. Each further line of output reports what happened:
  request <code> <kind>      a control code arrived and is being answered
  answered <code> <bytes>    the kind's file went out (followed by 1Ah unless aborted)
  unknown <code>             a byte that is no control code of this model, ignored
  announced                  the PC announced a file with 19h
  received <bytes> <path>    a file announced with 19h was stored
  abort                      the PC sent 01h
  abort after <bytes>        the PC sent 01h as the last byte, after that many bytes of a file
  aborted <bytes>            this analyzer sent 01h after that many bytes
  hangup <bytes>             the line was closed after that many bytes sent or received
  unplugged                  the simulated adapter was pulled out (--adapter)
  plugged <path>             the simulated adapter was plugged in again on a new terminal

Requests: the answer to a control code is the file named after its kind in the data folder,
sent unchanged and ended with 1Ah (an empty answer when the file is missing).
  KEL:  4 LoggedData, 12 Calibration, 5 RouteAll, 14 RouteModified, 7 Setup
  DAX:  9 LoggedSiteData, 2 LibraryNames, 21 FullSetup, 14 GeneralSetup, 7 UserGasLibrary,
        18 ReportDefinition, 4 LocationList, 16 SupplementalLocationList
Files from the PC: after the announce byte 19h every byte belongs to the file until the line
has been quiet for the gap (--gap). The file is then stored and acknowledged with the reply
text (--text) and 1Ah. A file whose last byte is 01h counts as aborted by the PC and is not
stored; a PC that sends anything after its 01h gets the file stored, so it shows.

Options:
  --model kel|dax       the analyzer to play (default kel)
  --data DIR            folder with the kinds' files (default: the working folder)
  --store DIR           folder for files received from the PC (default: the data folder)
  --device PATH         use this serial device instead of a pseudo-terminal, with the
                        model's data bits (DAX 8, KEL 7) at the --baud rate (default 9600)
  --baud N              pace the line at N bits a second both ways, with the model's framing
                        (DAX 10 bits a byte, KEL 9: 7 data bits) (default: unpaced)
  --gap MS              quiet time that ends a file from the PC (default 500)
  --silent              never answer: requests and files get no reply at all
  --abort-after N       send 01h after N data bytes (answer or file) and stop
  --hangup-after N      close the line and exit after sending N bytes, or after receiving N
                        bytes of a file
  --text TEXT           text sent before the 1Ah that acknowledges a file
  --text-file PATH      the same, read from a file (for texts longer than a command line takes)
  --noise               mix 0Bh and 13h into the data sent
  --tell-received       report each read of a file from the PC as a line
                        "got <bytes so far> <steady clock in ns>"
  --adapter DIR         play a USB adapter plugged into the device folder DIR: DIR/ttyUSB<n>
                        links to the terminal, and DIR/serial/by-id/usb-Korvex_Simulated_
                        <model>_0001-if00-port0 to that; each plug takes the next number, as a
                        replug does while a program still holds the old device
  --control PATH        read commands, one a line, from the named pipe PATH (made if missing):
                        "unplug" pulls the adapter out (the line goes away), "plug" plugs it
                        back in
  --help                this text
)";

struct Options
{
    bool dax = false;
    std::string dataDir = ".";
    std::string storeDir;
    std::string device;
    long baud = 0;
    int gapMs = 500;
    bool silent = false;
    long abortAfter = -1;
    long hangupAfter = -1;
    std::string text;
    bool noise = false;
    bool tellReceived = false;
    std::string adapterDir;
    std::string control;
};

void report(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "analyzer-sim: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(EXIT_FAILURE);
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Options parseOptions(int argc, char **argv)
{
    enum {
        Model = 1,
        Data,
        Store,
        Device,
        Baud,
        Gap,
        Silent,
        AbortAfter,
        Hangup,
        Text,
        TextFile,
        Noise,
        TellReceived,
        AdapterDir,
        Control,
        Help
    };
    const option longOptions[] = {
        {"model", required_argument, nullptr, Model},
        {"data", required_argument, nullptr, Data},
        {"store", required_argument, nullptr, Store},
        {"device", required_argument, nullptr, Device},
        {"baud", required_argument, nullptr, Baud},
        {"gap", required_argument, nullptr, Gap},
        {"silent", no_argument, nullptr, Silent},
        {"abort-after", required_argument, nullptr, AbortAfter},
        {"hangup-after", required_argument, nullptr, Hangup},
        {"text", required_argument, nullptr, Text},
        {"text-file", required_argument, nullptr, TextFile},
        {"noise", no_argument, nullptr, Noise},
        {"tell-received", no_argument, nullptr, TellReceived},
        {"adapter", required_argument, nullptr, AdapterDir},
        {"control", required_argument, nullptr, Control},
        {"help", no_argument, nullptr, Help},
        {nullptr, 0, nullptr, 0},
    };
    Options options;
    int choice = 0;
    while ((choice = getopt_long(argc, argv, "", longOptions, nullptr)) != -1) {
        switch (choice) {
        case Model:
            options.dax = std::string(optarg) == "dax";
            break;
        case Data:
            options.dataDir = optarg;
            break;
        case Store:
            options.storeDir = optarg;
            break;
        case Device:
            options.device = optarg;
            break;
        case Baud:
            options.baud = std::atol(optarg);
            break;
        case Gap:
            options.gapMs = std::atoi(optarg);
            break;
        case Silent:
            options.silent = true;
            break;
        case AbortAfter:
            options.abortAfter = std::atol(optarg);
            break;
        case Hangup:
            options.hangupAfter = std::atol(optarg);
            break;
        case Text:
            options.text = optarg;
            break;
        case TextFile:
            options.text = readFile(optarg);
            break;
        case Noise:
            options.noise = true;
            break;
        case TellReceived:
            options.tellReceived = true;
            break;
        case AdapterDir:
            options.adapterDir = optarg;
            break;
        case Control:
            options.control = optarg;
            break;
        case Help:
            std::fputs(kUsage, stdout);
            std::exit(EXIT_SUCCESS);
        default:
            std::fputs(kUsage, stderr);
            std::exit(EXIT_FAILURE);
        }
    }
    if (options.storeDir.empty())
        options.storeDir = options.dataDir;
    return options;
}

speed_t lineSpeed(long baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    default:
        return B9600;
    }
}

// Raw bytes; on a real serial device also the model's line settings: 8 data bits for the DAX
// analyzer, 7 for the KEL analyzer, no parity, 1 stop bit, at the --baud rate (9600 without).
void setUpLine(int fd, const Options &options, bool device)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return;
    cfmakeraw(&settings);
    if (device) {
        settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        settings.c_cflag |= (options.dax ? CS8 : CS7) | CLOCAL | CREAD;
        cfsetspeed(&settings, lineSpeed(options.baud));
    }
    tcsetattr(fd, TCSANOW, &settings);
}

// A line on a pseudo-terminal: this analyzer's side and the terminal the PC opens. The
// terminal side stays open here too, so that the PC closing its port between transfers does
// not hang up the line.
struct Line
{
    int fd = -1;
    int terminal = -1;
    std::string path;
};

Line openPseudoTerminal(const Options &options)
{
    Line line;
    line.fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (line.fd < 0 || grantpt(line.fd) != 0 || unlockpt(line.fd) != 0)
        fail("pseudo-terminal");
    line.path = ptsname(line.fd);
    line.terminal = open(line.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (line.terminal < 0)
        fail(line.path);
    setUpLine(line.terminal, options, false);
    return line;
}

// The line this analyzer talks on: the device named, or a pseudo-terminal.
Line openLine(const Options &options)
{
    if (options.device.empty()) {
        Line line = openPseudoTerminal(options);
        report(line.path);
        return line;
    }
    Line line;
    line.fd = open(options.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (line.fd < 0)
        fail(options.device);
    setUpLine(line.fd, options, true);
    report(options.device);
    return line;
}

// The entries a USB adapter gets in the device folder while it is plugged in.
class Adapter
{
public:
    explicit Adapter(const Options &options) : m_options(options) {}

    void plug(const std::string &terminal)
    {
        if (m_options.adapterDir.empty())
            return;
        m_node = "ttyUSB" + std::to_string(m_plugs++);
        const std::string byId = m_options.adapterDir + "/serial/by-id";
        std::filesystem::create_directories(byId);
        std::filesystem::create_symlink(terminal, m_options.adapterDir + "/" + m_node);
        std::filesystem::create_symlink("../../" + m_node, linkPath());
    }

    void unplug()
    {
        if (m_options.adapterDir.empty() || m_node.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove(linkPath(), ignored);
        std::filesystem::remove(m_options.adapterDir + "/" + m_node, ignored);
        m_node.clear();
    }

private:
    std::string linkPath() const
    {
        return m_options.adapterDir + "/serial/by-id/usb-Korvex_Simulated_" +
               (m_options.dax ? "Daxlume" : "KEL-500") + "_0001-if00-port0";
    }

    const Options &m_options;
    int m_plugs = 0;
    std::string m_node;
};

// The pipe commands come through; opened for writing too, so it never reads as ended.
int openControl(const Options &options)
{
    if (options.control.empty())
        return -1;
    if (mkfifo(options.control.c_str(), 0600) != 0 && errno != EEXIST)
        fail(options.control);
    const int fd = open(options.control.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0)
        fail(options.control);
    return fd;
}

class Analyzer
{
public:
    Analyzer(const Options &options, const Line &line)
        : m_options(options), m_line(line.fd), m_terminal(line.terminal), m_adapter(options),
          m_control(openControl(options))
    {
        m_adapter.plug(line.path);
    }

    void run()
    {
        char buffer[65536];
        for (;;) {
            const size_t readable = std::min(inputAllowance(), sizeof buffer);
            pollfd watch[2] = {{m_line, static_cast<short>(readable > 0 ? POLLIN : 0), 0},
                               {m_control, POLLIN, 0}};
            // A paced line goes out in the few bytes each poll tick makes due, as a UART's
            // FIFO delivers them, not one byte per wake-up.
            if (pendingOutput() && m_options.baud <= 0)
                watch[0].events |= POLLOUT;
            const int ready = poll(watch, 2, readable > 0 ? pollTimeout() : 5);
            if (ready < 0 && errno != EINTR)
                fail("poll");
            if (ready > 0 && (watch[1].revents & POLLIN))
                command();
            if (m_line < 0)
                continue;
            if (ready > 0 && (watch[0].revents & POLLIN)) {
                const ssize_t got = read(m_line, buffer, readable);
                if (got > 0) {
                    m_inputCredit -= static_cast<double>(got);
                    received(buffer, static_cast<size_t>(got));
                }
            }
            int waiting = 0;
            m_lineBusy = ioctl(m_line, FIONREAD, &waiting) == 0 && waiting > 0;
            writeSome();
            checkQuietGap();
        }
    }

private:
    bool pendingOutput() const { return m_sent < m_output.size(); }

    // "unplug": the adapter and its line go away, with whatever was being said; "plug": it
    // comes back on a new terminal.
    void command()
    {
        char text[256];
        const ssize_t got = read(m_control, text, sizeof text);
        if (got <= 0)
            return;
        const std::string commands(text, static_cast<size_t>(got));
        if (commands.find("unplug") != std::string::npos && m_line >= 0) {
            m_adapter.unplug();
            close(m_line);
            close(m_terminal);
            m_line = -1;
            m_terminal = -1;
            dropOutput();
            m_receivingFile = false;
            report("unplugged");
        } else if (commands.find("plug") != std::string::npos && m_line < 0) {
            const Line line = openPseudoTerminal(m_options);
            m_line = line.fd;
            m_terminal = line.terminal;
            m_adapter.plug(line.path);
            report("plugged " + line.path);
        }
    }

    // A paced line also delivers at most N/10 bytes a second to this analyzer, however fast
    // the PC writes: the PC's output then waits for the line as it would on a cable. The
    // credit a quiet line builds up is capped at 20 ms of line time (at least 16 bytes, a
    // UART's FIFO). A line with bytes waiting carries them at its rate all the while, also when
    // a loaded machine lets this process read them late: that time is not lost to the line.
    size_t inputAllowance()
    {
        if (m_options.baud <= 0)
            return SIZE_MAX;
        const Clock::time_point now = Clock::now();
        const double perSecond = bytesPerSecond();
        const double earned =
            m_inputCredit + std::chrono::duration<double>(now - m_inputClock).count() * perSecond;
        m_inputCredit = m_lineBusy ? earned : std::min(earned, std::max(16.0, perSecond / 50.0));
        m_inputClock = now;
        return static_cast<size_t>(std::max(m_inputCredit, 0.0));
    }

    // A byte on the line is a start bit, the model's data bits and a stop bit.
    double bytesPerSecond() const
    {
        return static_cast<double>(m_options.baud) / (m_options.dax ? 10.0 : 9.0);
    }

    int pollTimeout() const
    {
        if (pendingOutput() && m_options.baud > 0)
            return 5;
        if (m_receivingFile)
            return 10;
        return pendingOutput() ? 100 : 1000;
    }

    void received(const char *bytes, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            receivedByte(static_cast<unsigned char>(bytes[i]));
        if (m_options.tellReceived && m_receivingFile) {
            const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                Clock::now().time_since_epoch());
            report("got " + std::to_string(m_file.size()) + " " + std::to_string(now.count()));
        }
    }

    void receivedByte(unsigned char byte)
    {
        m_lastInput = Clock::now();
        if (m_receivingFile) {
            receivedFileByte(byte);
            return;
        }
        if (byte == kAbort) {
            report("abort");
            dropOutput();
            return;
        }
        if (pendingOutput())
            return;
        if (byte == kAnnounce) {
            m_receivingFile = true;
            m_file.clear();
            m_fileAborted = false;
            report("announced");
            return;
        }
        const auto &files = m_options.dax ? kDaxFiles : kKelFiles;
        const auto kind = files.find(byte);
        if (kind == files.end()) {
            report("unknown " + std::to_string(byte));
            return;
        }
        report("request " + std::to_string(byte) + " " + kind->second);
        if (!m_options.silent)
            answer(byte, readFile(m_options.dataDir + "/" + kind->second));
    }

    [[noreturn]] void hangUp(size_t bytes)
    {
        // Give the other side time to read what was sent: closing a pseudo-terminal drops what
        // its terminal side has not read yet.
        usleep(300 * 1000);
        report("hangup " + std::to_string(bytes));
        close(m_line);
        std::exit(EXIT_SUCCESS);
    }

    void receivedFileByte(unsigned char byte)
    {
        if (m_fileAborted)
            return;
        m_file.push_back(static_cast<char>(byte));
        if (m_options.hangupAfter >= 0 &&
            m_file.size() >= static_cast<size_t>(m_options.hangupAfter))
            hangUp(m_file.size());
        if (m_options.abortAfter >= 0 &&
            m_file.size() >= static_cast<size_t>(m_options.abortAfter)) {
            m_fileAborted = true;
            report("aborted " + std::to_string(m_file.size()));
            queue(std::string(1, static_cast<char>(kAbort)));
        }
    }

    void checkQuietGap()
    {
        if (!m_receivingFile ||
            Clock::now() - m_lastInput < std::chrono::milliseconds(m_options.gapMs))
            return;
        m_receivingFile = false;
        if (m_fileAborted)
            return;
        if (!m_file.empty() && static_cast<unsigned char>(m_file.back()) == kAbort) {
            report("abort after " + std::to_string(m_file.size() - 1));
            return;
        }
        const std::string path =
            m_options.storeDir + "/received-" + std::to_string(++m_storedFiles);
        std::ofstream(path, std::ios::binary) << m_file;
        report("received " + std::to_string(m_file.size()) + " " + path);
        if (!m_options.silent)
            queue(m_options.text + static_cast<char>(kEnd));
    }

    // The answer to a request: the data, with filler bytes mixed in on request, then 1Ah; or
    // 01h in its place after the abort count.
    void answer(int code, const std::string &data)
    {
        std::string output;
        output.reserve(data.size() + data.size() / 8 + 1);
        size_t dataBytes = 0;
        for (const char byte : data) {
            if (m_options.abortAfter >= 0 && dataBytes == static_cast<size_t>(m_options.abortAfter))
                break;
            output.push_back(byte);
            ++dataBytes;
            if (m_options.noise && dataBytes % 10 == 0)
                output.push_back(static_cast<char>(kFillerVT));
            if (m_options.noise && dataBytes % 17 == 0)
                output.push_back(static_cast<char>(kFillerDC3));
        }
        const bool aborting = dataBytes < data.size();
        output.push_back(static_cast<char>(aborting ? kAbort : kEnd));
        queue(output);
        if (aborting) {
            report("aborted " + std::to_string(dataBytes));
        } else {
            m_answeredCode = code;
            m_answeredBytes = dataBytes;
        }
    }

    void queue(const std::string &output)
    {
        m_output = output;
        m_sent = 0;
        m_outputStart = Clock::now();
    }

    void dropOutput()
    {
        m_output.clear();
        m_sent = 0;
        m_answeredCode = -1;
    }

    // How many more bytes the pacing allows now.
    size_t allowance() const
    {
        if (m_options.baud <= 0)
            return m_output.size() - m_sent;
        const double seconds = std::chrono::duration<double>(Clock::now() - m_outputStart).count();
        const auto due = static_cast<size_t>(seconds * bytesPerSecond()) + 1;
        return due > m_sent ? std::min(due - m_sent, m_output.size() - m_sent) : 0;
    }

    void writeSome()
    {
        if (!pendingOutput())
            return;
        size_t count = allowance();
        const bool hangingUp = m_options.hangupAfter >= 0;
        const auto hangupAt = static_cast<size_t>(m_options.hangupAfter);
        if (hangingUp)
            count = std::min(count, hangupAt > m_sent ? hangupAt - m_sent : 0);
        if (count > 0) {
            const ssize_t written = write(m_line, m_output.data() + m_sent, count);
            if (written > 0)
                m_sent += static_cast<size_t>(written);
        }
        if (hangingUp && m_sent >= hangupAt)
            hangUp(m_sent);
        if (!pendingOutput() && m_answeredCode >= 0) {
            report("answered " + std::to_string(m_answeredCode) + " " +
                   std::to_string(m_answeredBytes));
            m_answeredCode = -1;
        }
    }

    const Options &m_options;
    int m_line;     // -1 while the adapter is unplugged
    int m_terminal; // the terminal side, kept open
    Adapter m_adapter;
    int m_control;        // the command pipe, or -1
    std::string m_output; // what is being sent
    size_t m_sent = 0;
    int m_answeredCode = -1; // reported once its answer is out
    size_t m_answeredBytes = 0;
    Clock::time_point m_outputStart;
    double m_inputCredit = 0; // bytes the paced line may deliver now
    bool m_lineBusy = false;  // bytes from the PC were waiting at the last look
    Clock::time_point m_inputClock = Clock::now();
    bool m_receivingFile = false;
    bool m_fileAborted = false;
    std::string m_file;
    int m_storedFiles = 0;
    Clock::time_point m_lastInput;
};

} // namespace

int main(int argc, char **argv)
{
    const Options options = parseOptions(argc, argv);
    const Line line = openLine(options);
    Analyzer analyzer(options, line);
    analyzer.run();
}
