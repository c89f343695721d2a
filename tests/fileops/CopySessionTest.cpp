#include "FileOpsTestSupport.h"

#include "core/AppError.h"
#include "core/FileSystem.h"
#include "fileops/CopySession.h"
#include "platform/NativeName.h"
#include "support/HardNames.h"
#include "support/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// A file of that size that takes no room on the disk.
QString makeSparseFile(const QString &path, qint64 size)
{
    EXPECT_TRUE(writeNativeFile(path, "head"));
    EXPECT_EQ(::truncate(NativeName::encode(path).constData(), size), 0);
    return path;
}

// Copies that get no further than their first piece until they are cancelled, as a copy to a
// stick that has stopped answering would.
class StuckCopies : public FileSystem
{
public:
    void CopyFile(const QString &source, const QString &target, bool overwrite,
                  CopyProgress *progress) const override
    {
        Stuck stuck(progress);
        FileSystem::CopyFile(source, target, overwrite, &stuck);
    }
    void CopyFolder(const QString &source, const QString &target, bool overwrite,
                    CopyProgress *progress) const override
    {
        Stuck stuck(progress);
        FileSystem::CopyFolder(source, target, overwrite, &stuck);
    }

private:
    class Stuck : public CopyProgress
    {
    public:
        explicit Stuck(CopyProgress *watcher) : m_watcher(watcher) {}
        bool copied(const QString &source, qint64 bytes) override
        {
            if (m_watcher->copied(source, bytes)) {
                while (m_watcher->copied(source, 0))
                    QThread::msleep(1);
            }
            return false;
        }

    private:
        CopyProgress *m_watcher;
    };
};

TEST(CopySession, CancelLeavesNothingHalfCopiedAndEndsTheSession)
{
    const struct
    {
        const char *what;
        bool folder;
        bool targetThere;
    } cases[] = {
        {"a file to a new name", false, false},
        {"a file over another", false, true},
        {"a folder to a new name", true, false},
        {"a folder into one of its name", true, true},
    };
    for (const auto &c : cases) {
        ScratchFolder scratch;
        QDir().mkpath(scratch.filePath("from"));
        const QString big =
            makeSparseFile(scratch.filePath("from/" + HardName::Percent), 1024 * kMiB);
        makeFileAt(scratch.filePath("from/small.txt"), "s");
        const QString source = c.folder ? scratch.filePath("from") : big;
        const QString target =
            c.folder ? scratch.filePath("to") : scratch.filePath("to/" + HardName::Percent);
        QDir().mkpath(scratch.filePath(c.folder && !c.targetThere ? "" : "to"));
        if (c.targetThere)
            makeFileAt(scratch.filePath("to/" + HardName::Percent), "old");
        const QStringList before = entriesOf(scratch.filePath("to"));

        ScriptedPrompt prompt;
        prompt.cancelAfter = 1; // at the first news of the copy
        StuckCopies fileSystem;
        CopySession copies(fileSystem, 0);
        EXPECT_FALSE(copies.Copy(source, target, c.folder)) << c.what;
        EXPECT_TRUE(copies.Cancelled()) << c.what;
        EXPECT_EQ(prompt.progressWindows, 1) << c.what;
        // What was there stays as it was; in a folder that was there, files the copy had
        // finished before the cancel stay as whole copies.
        const QStringList after = entriesOf(scratch.filePath("to"));
        const QStringList finished =
            c.folder && c.targetThere ? QStringList{"small.txt"} : QStringList();
        EXPECT_TRUE(after == before || after == (before + finished)) << c.what;
        if (after.contains("small.txt")) {
            EXPECT_EQ(contentsOf(scratch.filePath("to/small.txt")), "s") << c.what;
        }
        if (c.targetThere) {
            EXPECT_EQ(contentsOf(scratch.filePath("to/" + HardName::Percent)), "old") << c.what;
        }

        // The session is over: a later copy is refused too.
        EXPECT_FALSE(copies.Copy(scratch.filePath("from/small.txt"),
                                 scratch.filePath("to/later.txt"), false))
            << c.what;
        EXPECT_FALSE(existsNative(scratch.filePath("to/later.txt"))) << c.what;
    }
}

TEST(CopySession, LongCopyShowsTheFileAndTheBytesAndAShortOneNothing)
{
    ScratchFolder scratch;
    const QString big = makeSparseFile(scratch.filePath(HardName::Latin1), 64 * kMiB);
    ScriptedPrompt prompt;
    FileSystem fileSystem;
    {
        CopySession copies(fileSystem, 0);
        ASSERT_TRUE(copies.Copy(big, scratch.filePath("copy"), false));
    }
    EXPECT_EQ(prompt.progressWindows, 1);
    ASSERT_FALSE(prompt.progressUpdates.empty());
    const ScriptedPrompt::ProgressUpdate &last = prompt.progressUpdates.back();
    EXPECT_EQ(last.done, 64 * kMiB);
    EXPECT_EQ(last.total, 64 * kMiB);
    EXPECT_EQ(last.text, "Copying\n" + NativeName::displayed(big) + "\n64.0 MB of 64.0 MB");
    EXPECT_EQ(contentsOf(scratch.filePath("copy")).size(), 64 * kMiB);

    prompt.progressUpdates.clear();
    CopySession quick(fileSystem);
    ASSERT_TRUE(
        quick.Copy(makeFileAt(scratch.filePath("a.txt"), "a"), scratch.filePath("b.txt"), false));
    EXPECT_EQ(prompt.progressWindows, 1) << "no window for a copy shorter than a second";
    EXPECT_TRUE(prompt.progressUpdates.empty());
}

TEST(CopySession, ManyFilesAreToldAtMostTenTimesASecond)
{
    ScratchFolder scratch;
    constexpr int kFiles = 4000;
    for (int i = 0; i < kFiles; ++i)
        makeFileAt(scratch.filePath("from/f" + QByteArray::number(i) + ".txt"), "data");
    ScriptedPrompt prompt;
    FileSystem fileSystem;
    QElapsedTimer clock;
    clock.start();
    {
        CopySession copies(fileSystem, 0);
        ASSERT_TRUE(copies.Copy(scratch.filePath("from"), scratch.filePath("to"), true));
    }
    const qint64 tookMs = clock.elapsed();
    EXPECT_EQ(entriesOf(scratch.filePath("to")).size(), kFiles);
    ASSERT_FALSE(prompt.progressUpdates.empty());
    EXPECT_EQ(prompt.progressUpdates.back().done, kFiles * 4);
    // The first piece, one for every full tenth of a second, and the end.
    EXPECT_LE(qint64(prompt.progressUpdates.size()), tookMs / 100 + 2)
        << prompt.progressUpdates.size() << " updates in " << tookMs << " ms";
}

TEST(CopySession, ProgramEndingDuringACopyStopsItWithNothingHalfCopied)
{
    ScratchFolder scratch;
    const QString big = makeSparseFile(scratch.filePath("big"), 1024 * kMiB);
    StuckCopies fileSystem;
    CopySession copies(fileSystem);
    QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
    EXPECT_FALSE(copies.Copy(big, scratch.filePath("copy"), false));
    EXPECT_EQ(scratch.entries(), QStringList{"big"});
    // Events run again for the tests that follow: a main loop that ends at once resets that.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST(CopySession, FailedCopyIsThrownOnTheCallersThread)
{
    ScratchFolder scratch;
    QDir().mkpath(scratch.filePath("taken.txt"));
    FileSystem fileSystem;
    CopySession copies(fileSystem);
    EXPECT_THROW(
        copies.Copy(makeFileAt(scratch.filePath("a.txt")), scratch.filePath("taken.txt"), false),
        AppError);
    EXPECT_FALSE(copies.Cancelled());
}

} // namespace
