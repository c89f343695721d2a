#include "core/Catalogue.h"
#include "mainwindow/Program.h"

#include "platform/SingleInstance.h"
#include "support/ScriptedPrompt.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kLockName = QStringLiteral("single-instance-test.lock");

TEST(SingleInstance, SecondCopyIsRefusedWithText1200AndTheFirstKeepsItsLock)
{
    platform::SingleInstance first(kLockName);
    ASSERT_TRUE(ClaimSingleInstance(first));

    ScriptedPrompt prompt;
    platform::SingleInstance second(kLockName);
    EXPECT_FALSE(ClaimSingleInstance(second));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].icon, platform::MessageIcon::Critical);
    EXPECT_EQ(prompt.messages[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(prompt.messages[0].text, LoadText(Text::T1200_AnotherInstanceOfKorvexZelmora));
    EXPECT_TRUE(prompt.messages[0].title.isEmpty()) << "the program's title";

    EXPECT_TRUE(QFile::exists(first.lockPath()));
    EXPECT_TRUE(first.tryAcquire()) << "the first copy still holds it";
    platform::SingleInstance third(kLockName);
    EXPECT_FALSE(third.tryAcquire());
}

TEST(SingleInstance, LockOfACrashedCopyIsTakenOver)
{
    // A child takes the lock and ends without releasing it, as a crash would.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        platform::SingleInstance crashed(kLockName);
        _exit(crashed.tryAcquire() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child could not take the lock";

    platform::SingleInstance next(kLockName);
    ASSERT_TRUE(QFile::exists(next.lockPath())) << "the crashed copy's lock is left behind";
    ScriptedPrompt prompt;
    EXPECT_TRUE(ClaimSingleInstance(next));
    EXPECT_TRUE(prompt.messages.empty());
}

} // namespace
