#include "platform/StopSignals.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

namespace {

void (*handlerOf(int signalNumber))(int)
{
    struct sigaction current = {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

// Each of the three arrives as received() from the event loop, the process still running, also
// several at once.
TEST(StopSignals, ReportsEachSignalFromTheEventLoop)
{
    platform::StopSignals watch;
    ASSERT_TRUE(watch.isWatching());
    QSignalSpy received(&watch, &platform::StopSignals::received);
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        ASSERT_EQ(::raise(signalNumber), 0);
        EXPECT_EQ(received.count(), 0) << "not from inside the handler";
        ASSERT_TRUE(received.wait(5000)) << signalNumber;
        EXPECT_EQ(received.takeFirst().at(0).toInt(), signalNumber);
    }
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    while (received.count() < 2 && received.wait(5000)) {
    }
    ASSERT_EQ(received.count(), 2);
    EXPECT_EQ(received.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(received.at(1).at(0).toInt(), SIGHUP);
}

// A signal ignored before the watch began (SIGHUP under nohup) stays ignored; when the watch
// ends, each signal does what it did before.
TEST(StopSignals, LeavesAnIgnoredSignalIgnoredAndRestoresWhatWasBefore)
{
    ASSERT_NE(::signal(SIGHUP, SIG_IGN), SIG_ERR);
    {
        platform::StopSignals watch;
        QSignalSpy received(&watch, &platform::StopSignals::received);
        EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
        EXPECT_NE(handlerOf(SIGTERM), SIG_DFL);
        ::raise(SIGHUP);
        EXPECT_FALSE(received.wait(300));
    }
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(handlerOf(SIGTERM), SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
}

} // namespace
