#include "StopSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's two ends: the handler writes, the notifier reads.
int g_readEnd = -1;
int g_writeEnd = -1;

// Whether a second signal leaves at once, and whether one came before.
volatile std::sig_atomic_t g_leaveAtSecond = 0;
volatile std::sig_atomic_t g_caught = 0;

// Only what is safe in a signal handler: one write, errno kept for the code it interrupted.
// A full pipe drops the byte; the ones already in it end the program all the same.
void onSignal(int signalNumber)
{
    if (g_leaveAtSecond && g_caught)
        ::_exit(128 + signalNumber);
    g_caught = 1;
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    (void)!::write(g_writeEnd, &byte, 1);
    errno = saved;
}

// What each signal did before; restored when the watch ends.
struct sigaction g_before[std::size(kSignals)] = {};

// A signal ignored when the program started stays ignored: under nohup SIGHUP, in the
// background of a shell SIGINT, is not meant for it.
void catchSignals()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    ::sigemptyset(&action.sa_mask);
    // A read or write that the signal interrupts goes on instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &g_before[i]);
        if (g_before[i].sa_handler != SIG_IGN)
            ::sigaction(kSignals[i], &action, nullptr);
    }
}

void restoreSignals()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_before[i], nullptr);
}

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    int ends[2] = {-1, -1};
    if (g_readEnd >= 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    g_leaveAtSecond = 0;
    g_caught = 0;
    m_notifier = std::make_unique<QSocketNotifier>(g_readEnd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &StopSignals::readPipe);
    catchSignals();
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    restoreSignals();
    m_notifier.reset();
    ::close(g_readEnd);
    ::close(g_writeEnd);
    g_readEnd = -1;
    g_writeEnd = -1;
}

void StopSignals::leaveAtSecondSignal()
{
    g_leaveAtSecond = 1;
}

void StopSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(g_readEnd, &byte, 1) == 1)
        emit received(byte);
}

} // namespace platform
