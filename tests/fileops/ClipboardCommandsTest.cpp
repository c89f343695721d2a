#include "FakeBrowserView.h"
#include "FileOpsTestSupport.h"

#include "core/FileSystem.h"
#include "fileops/ClipboardCommands.h"
#include "fileops/CopyChecks.h"
#include "fileops/cClipFiles.h"
#include "platform/Clipboard.h"
#include "platform/DropFiles.h"
#include "platform/NativeName.h"
#include "support/HardNames.h"
#include "support/ScriptedPrompt.h"
#include "transfer/TransferState.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using platform::Answer;

class ClipboardCommandsTest : public ::testing::Test
{
protected:
    ClipboardCommandsTest()
    {
        QGuiApplication::clipboard()->clear();
        Transfer::TransferMode = TransferState::Idle;
        m_view.folder = pathOf("data");
        QDir().mkpath(m_view.folder);
    }

    QString pathOf(const QString &relative) const { return m_root.filePath(relative); }

    QString makeFile(const QString &relative, const QByteArray &bytes = "x")
    {
        return makeFileAt(pathOf(relative), bytes);
    }

    // The clipboard as another program leaves it.
    static void putOnClipboard(const QStringList &paths)
    {
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        auto *data = new QMimeData;
        data->setUrls(urls);
        QGuiApplication::clipboard()->setMimeData(data);
    }

    QTemporaryDir m_root;
    ScriptedPrompt m_prompt;
    FakeBrowserView m_view;
    FileSystem m_fileSystem;
    cClipFiles m_clipFiles;
    ClipboardCommands m_commands{m_view, m_clipFiles, platform::systemClipboard(), m_fileSystem};
};

TEST_F(ClipboardCommandsTest, CopyPutsTheSelectedFileOrFolderOnTheClipboard)
{
    const QString file = makeFile("data/a.txt");
    m_view.showFiles({file});
    m_commands.Copy();
    EXPECT_EQ(platform::parseDropFiles(*platform::systemClipboard().fileList()), QStringList{file});

    m_view.focusInTree = true;
    m_commands.Copy();
    EXPECT_EQ(platform::parseDropFiles(*platform::systemClipboard().fileList()),
              QStringList{m_view.folder});
}

TEST_F(ClipboardCommandsTest, CopyNeedsAFileInTheListAndNoTransfer)
{
    m_view.focusInTree = true;
    m_view.showFiles({});
    m_commands.Copy();
    m_view.showFiles({makeFile("data/a.txt")});
    Transfer::TransferMode = TransferState::Receiving;
    m_commands.Copy();
    Transfer::TransferMode = TransferState::Idle;
    EXPECT_TRUE(platform::systemClipboard().fileList()->isEmpty());
}

TEST_F(ClipboardCommandsTest, HardNamesAreCopiedAndPastedByTheirBytes)
{
    HardNames names;
    ASSERT_TRUE(names.isValid());
    // Blanks and a line feed around a name are part of it.
    const QByteArray padded = " padded.txt \n";
    ASSERT_TRUE(writeNativeFile(names.filePath(padded), padded));
    for (const QByteArray &name : HardName::all() + QList<QByteArray>{padded}) {
        SCOPED_TRACE(name.toHex().toStdString());
        m_view.showFiles({names.filePath(name)});
        m_commands.Copy();
        m_commands.Paste();
        const QString pasted = m_view.folder + '/' + NativeName::decode(name);
        EXPECT_EQ(contentsOf(pasted), name);
        EXPECT_EQ(m_view.shownPaths.last(), pasted);
    }
    EXPECT_TRUE(m_prompt.messages.empty());

    // A source gone meanwhile is named as the user sees it.
    const QString gone = names.filePath("\xFF gone\n.txt");
    QGuiApplication::clipboard()->setMimeData(
        platform::dropFilesMimeData(platform::buildDropFiles({gone}, true)));
    m_commands.Paste();
    EXPECT_EQ(messageTexts(m_prompt),
              QStringList{QString::fromUtf8("Source file does not exist and will not be "
                                            "copied:\r\n") +
                          names.path() + QString::fromUtf8("/\uFFFD gone\u21B5.txt")});
}

TEST_F(ClipboardCommandsTest, PasteIntoItsOwnFolderTakesTheFirstFreeNumber)
{
    const QString file = makeFile("data/report.txt", "r");
    putOnClipboard({file});
    m_commands.Paste();
    m_commands.Paste();
    EXPECT_EQ(contentsOf(pathOf("data/Copy (1) of report.txt")), "r");
    EXPECT_EQ(contentsOf(pathOf("data/Copy (2) of report.txt")), "r");
    EXPECT_EQ(m_view.shownPaths.last(), pathOf("data/Copy (2) of report.txt"));

    QFile::remove(pathOf("data/Copy (1) of report.txt"));
    m_commands.Paste();
    EXPECT_TRUE(QFile::exists(pathOf("data/Copy (1) of report.txt")));
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(ClipboardCommandsTest, PasteGivesUpAfter255Copies)
{
    const QString file = makeFile("data/a");
    for (int n = 1; n <= 255; ++n)
        makeFile("data/" + NumberedCopyName(n, "a"));
    const QString other = makeFile("b");
    putOnClipboard({file, other});
    m_commands.Paste();
    EXPECT_EQ(messageTexts(m_prompt),
              QStringList{"Too many copies of this file already exist, paste not performed!"});
    EXPECT_FALSE(QFile::exists(pathOf("data/Copy (256) of a")));
    EXPECT_TRUE(QFile::exists(pathOf("data/b")));
}

TEST_F(ClipboardCommandsTest, PasteAsksBeforeReplacingAndGoesOnAfterNo)
{
    makeFile("data/one.txt", "old");
    makeFile("data/two.txt", "old");
    putOnClipboard({makeFile("from/one.txt", "new"), makeFile("from/two.txt", "new"),
                    makeFile("from/three.txt", "new")});
    m_prompt.answer(Answer::No);
    m_prompt.answer(Answer::Yes);
    m_commands.Paste();

    EXPECT_EQ(messageTexts(m_prompt), (QStringList{"one.txt already exists, overwrite?",
                                                   "two.txt already exists, overwrite?"}));
    EXPECT_EQ(m_prompt.messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::None);
    EXPECT_EQ(contentsOf(pathOf("data/one.txt")), "old");
    EXPECT_EQ(contentsOf(pathOf("data/two.txt")), "new");
    EXPECT_EQ(contentsOf(pathOf("data/three.txt")), "new");
    EXPECT_EQ(m_view.shownPaths, QStringList{pathOf("data/three.txt")});
    EXPECT_EQ(m_view.treeLoads, 0);
}

TEST_F(ClipboardCommandsTest, PasteKeepsTheFolderItStartedWithWhileAQuestionIsOpen)
{
    // A receive that ends while the overwrite question is open selects another folder.
    makeFile("data/one.txt", "old");
    const QString elsewhere = pathOf("elsewhere");
    QDir().mkpath(elsewhere);
    m_prompt.whileAsking = [&] { m_view.folder = elsewhere; };
    putOnClipboard({makeFile("from/one.txt", "new"), makeFile("from/two.txt", "new")});
    m_prompt.answer(Answer::Yes);
    m_commands.Paste();
    EXPECT_EQ(contentsOf(pathOf("data/one.txt")), "new");
    EXPECT_EQ(contentsOf(pathOf("data/two.txt")), "new");
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST_F(ClipboardCommandsTest, PastedFolderIsCopiedWholeAndShown)
{
    makeFile("logs/day 1/a.txt", "a");
    makeFile("logs/b.txt", "b");
    putOnClipboard({pathOf("logs")});
    m_commands.Paste();
    EXPECT_EQ(contentsOf(pathOf("data/logs/day 1/a.txt")), "a");
    EXPECT_EQ(contentsOf(pathOf("data/logs/b.txt")), "b");
    EXPECT_EQ(m_view.treeLoads, 1);
    EXPECT_EQ(m_view.shownPaths, (QStringList{pathOf("data/logs"), QString()}));
}

TEST_F(ClipboardCommandsTest, FolderIsNeverPastedIntoItselfOrBelowItself)
{
    makeFile("data/inner/x.txt");
    makeFile("data2/y.txt");
    m_view.folder = pathOf("data/inner");
    putOnClipboard({pathOf("data")});
    m_commands.Paste();
    EXPECT_EQ(messageTexts(m_prompt),
              QStringList{"Could not copy data: the destination folder is underneath the source "
                          "folder!"});
    EXPECT_FALSE(QFileInfo::exists(pathOf("data/inner/data")));

    // A sibling whose name merely begins the same is no subfolder.
    m_view.folder = pathOf("data2");
    putOnClipboard({pathOf("data")});
    m_commands.Paste();
    EXPECT_TRUE(QFile::exists(pathOf("data2/data/inner/x.txt")));
}

TEST_F(ClipboardCommandsTest, FolderPastedIntoItsOwnFolderIsAskedAboutItself)
{
    makeFile("data/sub/x.txt");
    putOnClipboard({pathOf("data/sub")});
    m_prompt.answer(Answer::No);
    m_commands.Paste();
    EXPECT_EQ(messageTexts(m_prompt), QStringList{"sub already exists, overwrite?"});
    EXPECT_FALSE(QFileInfo::exists(pathOf("data/Copy (1) of sub")));
}

TEST_F(ClipboardCommandsTest, MissingSourceIsToldAndSkipped)
{
    const QString gone = pathOf("from/gone.txt");
    putOnClipboard({gone, makeFile("from/here.txt")});
    m_commands.Paste();
    EXPECT_EQ(messageTexts(m_prompt),
              QStringList{"Source file does not exist and will not be copied:\r\n" + gone});
    EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_TRUE(QFile::exists(pathOf("data/here.txt")));
}

// A clipboard naming thousands of files that are gone: after the first box, each offers to skip
// the rest; once the user says Yes no more are asked, and what does exist is still pasted.
TEST_F(ClipboardCommandsTest, ManyMissingSourcesCanBeSkippedAfterTheFirst)
{
    QStringList paths;
    for (int i = 0; i < 10000; ++i)
        paths << pathOf(QStringLiteral("stick/gone-%1.txt").arg(i));
    paths << makeFile("from/here.txt");
    const QString skip = "\r\n\r\nSkip the other missing files without asking?";
    const QString missing = "Source file does not exist and will not be copied:\r\n";
    for (const int noes : {0, 2}) {
        SCOPED_TRACE(noes);
        m_prompt.messages.clear();
        QFile::remove(pathOf("data/here.txt"));
        m_prompt.answer(Answer::Ok);
        for (int i = 0; i < noes; ++i)
            m_prompt.answer(Answer::No);
        m_prompt.answer(Answer::Yes);
        putOnClipboard(paths);
        m_commands.Paste();
        QStringList expected{missing + paths[0]};
        for (int i = 1; i <= noes + 1; ++i)
            expected << missing + paths[i] + skip;
        EXPECT_EQ(messageTexts(m_prompt), expected);
        EXPECT_EQ(m_prompt.messages[0].buttons, platform::MessageButtons::Ok);
        EXPECT_EQ(m_prompt.messages[1].buttons, platform::MessageButtons::YesNo);
        EXPECT_TRUE(QFile::exists(pathOf("data/here.txt")));
    }
}

TEST_F(ClipboardCommandsTest, FailedCopyEndsThePasteWithTheReason)
{
    QDir().mkpath(pathOf("data/one.txt"));
    putOnClipboard({makeFile("from/one.txt"), makeFile("from/two.txt")});
    m_prompt.answer(Answer::Yes);
    m_commands.Paste();
    const QStringList texts = messageTexts(m_prompt);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].startsWith("Error copying file, paste not performed!\r\n"))
        << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains(pathOf("data/one.txt"))) << texts[1].toStdString();
    EXPECT_FALSE(QFile::exists(pathOf("data/two.txt")));
    EXPECT_TRUE(m_view.shownPaths.isEmpty());
}

TEST_F(ClipboardCommandsTest, PasteWithoutAFolderToPasteIntoCopiesNothing)
{
    const QString file = makeFile("from/a.txt");
    for (const QString &folder : {QString(), pathOf("removed")}) {
        m_prompt.messages.clear();
        m_view.folder = folder;
        putOnClipboard({file});
        m_commands.Paste();
        EXPECT_EQ(messageTexts(m_prompt),
                  QStringList{"Destination directory does not exist, operation aborted!"});
    }
    EXPECT_FALSE(QFile::exists("/a.txt"));
    EXPECT_TRUE(m_view.shownPaths.isEmpty());
}

TEST_F(ClipboardCommandsTest, ClipboardWithoutFilesPastesNothing)
{
    QGuiApplication::clipboard()->setText(pathOf("data"));
    m_commands.Paste();
    EXPECT_EQ(m_clipFiles.Count(), 0);
    EXPECT_TRUE(m_view.shownPaths.isEmpty());
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST(CopyChecks, PathsLieInsideTheirFolderAndItself)
{
    const struct
    {
        const char *path, *folder;
        bool inside;
    } cases[] = {
        {"/data", "/data", true}, {"/data/sub", "/data", true}, {"/data2", "/data", false},
        {"/dat", "/data", false}, {"/data/sub", "/", true},     {"/data", "/data/", true},
        {"", "/data", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LiesInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

} // namespace
