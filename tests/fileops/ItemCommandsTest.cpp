#include "FakeBrowserView.h"
#include "FileOpsTestSupport.h"

#include "core/Config.h"
#include "core/FileSystem.h"
#include "fileops/ItemCommands.h"
#include "support/ScriptedPrompt.h"
#include "transfer/TransferState.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::Answer;

class ItemCommandsTest : public ::testing::Test
{
protected:
    ItemCommandsTest()
    {
        Config::Files = FileSettings();
        Transfer::TransferMode = TransferState::Idle;
        m_view.folder = m_folder.path();
    }

    QString makeFile(const QString &name, const QByteArray &bytes = "x")
    {
        return makeFileAt(m_folder.filePath(name), bytes);
    }

    static bool inTrash(const QString &name)
    {
        return QFile::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/Trash/files/") + name);
    }

    QTemporaryDir m_folder;
    ScriptedPrompt m_prompt;
    FakeBrowserView m_view;
    FileSystem m_fileSystem;
    ItemCommands m_commands{m_view, m_fileSystem};
};

TEST_F(ItemCommandsTest, DeletedFileGoesToTheTrashAndTheCurrentFileFollowsTheList)
{
    const QString a = makeFile("a.txt");
    const QString b = makeFile("b 1.txt");
    const QString c = makeFile("c.txt");
    m_view.showFiles({a, b, c}, 1);
    m_prompt.answer(Answer::Yes);
    m_commands.Delete();

    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text, "Are you sure you want to delete file:\r\nb 1.txt");
    EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::None);
    EXPECT_EQ(m_prompt.messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(inTrash("b 1.txt"));
    EXPECT_EQ(m_view.files, (QStringList{a, c}));
    EXPECT_EQ(Config::Files.Current, c);
    EXPECT_EQ(m_view.updates, 1);
}

TEST_F(ItemCommandsTest, DeleteAnsweredNoChangesNothing)
{
    const QString a = makeFile("a.txt");
    m_view.showFiles({a});
    m_prompt.answer(Answer::No);
    m_commands.Delete();
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_EQ(m_view.files, QStringList{a});

    m_view.focusInTree = true;
    m_prompt.answer(Answer::No);
    m_commands.Delete();
    EXPECT_TRUE(QFileInfo(m_folder.path()).isDir());
    EXPECT_EQ(m_view.removedNodes, 0);
    EXPECT_EQ(m_view.updates, 0);
}

TEST_F(ItemCommandsTest, VanishedFileLeavesTheListWithoutAQuestion)
{
    m_view.showFiles({m_folder.filePath("gone.txt")});
    m_commands.Delete();
    EXPECT_TRUE(m_prompt.messages.empty());
    EXPECT_TRUE(m_view.files.isEmpty());
    // The list is empty now: the folder becomes current.
    EXPECT_EQ(Config::Files.Current, m_folder.path());
}

TEST_F(ItemCommandsTest, DeleteInAnEmptyListSaysItCannot)
{
    m_view.showFiles({});
    m_commands.Delete();
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text, "Can not delete file!");
    EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::Warning);
}

TEST_F(ItemCommandsTest, FolderInTheTreeGoesToTheTrashOrJustLeavesTheTree)
{
    const QString folder = m_folder.filePath("Old Logs");
    QDir().mkpath(folder + "/inner");
    m_view.focusInTree = true;
    m_view.folder = folder;
    m_prompt.answer(Answer::Yes);
    m_commands.Delete();
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text, "Are you sure you want to delete folder:\r\nOld Logs");
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(inTrash("Old Logs"));
    EXPECT_EQ(m_view.removedNodes, 1);

    m_commands.Delete(); // removed meanwhile by another program
    EXPECT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_view.removedNodes, 2);
}

TEST_F(ItemCommandsTest, DeleteTheDesktopRefusesIsToldAndTheItemStays)
{
    const QString a = makeFile("a.txt");
    m_view.showFiles({a});
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A file where the trash folder belongs: the desktop cannot move anything there.
    QDir(data + "/Trash").removeRecursively();
    QFile blocker(data + "/Trash");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_prompt.answer(Answer::Yes);
    m_commands.Delete();
    blocker.remove();

    ASSERT_EQ(m_prompt.messages.size(), 2u);
    EXPECT_EQ(m_prompt.messages[1].text, "Can not delete file!");
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_EQ(m_view.files, QStringList{a});
}

TEST_F(ItemCommandsTest, CommandsWaitWhileATransferRuns)
{
    m_view.showFiles({makeFile("a.txt")});
    Transfer::TransferMode = TransferState::Sending;
    m_commands.Delete();
    m_commands.Rename();
    m_commands.New();
    Transfer::TransferMode = TransferState::Idle;
    EXPECT_TRUE(m_prompt.messages.empty());
    EXPECT_TRUE(m_prompt.saves.empty());
    EXPECT_TRUE(m_view.renames.isEmpty());
    EXPECT_EQ(m_view.files.size(), 1);
}

TEST_F(ItemCommandsTest, RenameEditsThePaneThatHadTheFocus)
{
    m_commands.Rename();
    m_view.focusInTree = true;
    m_commands.Rename();
    EXPECT_EQ(m_view.renames, (QList<bool>{false, true}));
}

TEST_F(ItemCommandsTest, NewAsksForANameAndCreatesAnEmptyFile)
{
    const QString existing = makeFile("old.txt", "kept data");
    const QString typed = m_folder.filePath("report");
    m_prompt.chooseFile(typed);
    m_commands.New();

    ASSERT_EQ(m_prompt.saves.size(), 1u);
    const platform::SaveFileRequest &request = m_prompt.saves[0];
    EXPECT_EQ(request.title, "Create new file");
    EXPECT_EQ(request.filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    EXPECT_EQ(request.startFolder, m_folder.path());
    EXPECT_TRUE(request.fileName.isEmpty());
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_TRUE(request.createPrompt);
    EXPECT_EQ(QFileInfo(typed).size(), 0);
    EXPECT_EQ(m_view.shownPaths, QStringList{typed});

    m_prompt.chooseFile(existing);
    m_commands.New();
    EXPECT_EQ(QFileInfo(existing).size(), 0);
}

TEST_F(ItemCommandsTest, NewCancelledOrRefusedCreatesNothing)
{
    const QString earlier = makeFile("earlier.txt", "received");
    m_prompt.chooseFile(std::nullopt);
    m_commands.New();
    m_prompt.chooseFile(QString());
    m_commands.New();
    m_prompt.chooseFile(m_folder.filePath("no such folder/x.txt"));
    m_commands.New();
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{"earlier.txt"});
    EXPECT_EQ(QFileInfo(earlier).size(), 8);
    EXPECT_TRUE(m_view.shownPaths.isEmpty());
    EXPECT_TRUE(m_prompt.messages.empty());
}

} // namespace
