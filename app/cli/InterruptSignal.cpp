#include "InterruptSignal.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What the handler may touch: a signal handler can only write to a pipe and leave.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_interrupted = 0;
volatile std::sig_atomic_t g_leaveCode = 130;

void onInterrupt(int)
{
    if (g_interrupted)
        ::_exit(g_leaveCode);
    g_interrupted = 1;
    const char byte = 1;
    // A full pipe already holds a wake-up; the result needs no look.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

InterruptSignal::InterruptSignal(int leaveCode, QObject *parent) : QObject(parent)
{
    g_leaveCode = leaveCode;
    g_interrupted = 0;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &InterruptSignal::onReadable);
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
}

InterruptSignal::~InterruptSignal()
{
    std::signal(SIGINT, SIG_DFL);
    m_notifier.reset();
    for (int &end : g_pipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void InterruptSignal::onReadable()
{
    char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    emit interrupted();
}
