#include "FakeBrowserView.h"
#include "FileOpsTestSupport.h"

#include "core/Config.h"
#include "core/FileSystem.h"
#include "fileops/DropCommands.h"
#include "platform/DropFiles.h"
#include "platform/NativeName.h"
#include "support/HardNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::Answer;
using Pane = DropCommands::Pane;

class DropCommandsTest : public ::testing::Test
{
protected:
    DropCommandsTest()
    {
        Config::Files = FileSettings();
        m_view.folder = pathOf("data");
        QDir().mkpath(m_view.folder);
    }

    QString pathOf(const QString &relative) const { return m_root.filePath(relative); }
    QString makeFile(const QString &relative, const QByteArray &bytes = "x")
    {
        return makeFileAt(pathOf(relative), bytes);
    }
    static QByteArray blockOf(const QStringList &paths)
    {
        return platform::buildDropFiles(paths, true);
    }

    QTemporaryDir m_root;
    ScriptedPrompt m_prompt;
    FakeBrowserView m_view;
    FileSystem m_fileSystem;
    DropCommands m_drops{m_view, m_fileSystem};
};

TEST_F(DropCommandsTest, DragOffersTheSelectedFileOrFolderOnly)
{
    const QString file = makeFile("data/a b.txt");
    m_view.showFiles({file});
    EXPECT_EQ(m_drops.StartDrag(Pane::List), blockOf({file}));
    EXPECT_EQ(m_drops.DragSource(), Pane::List);
    m_drops.CompleteDrag();
    EXPECT_EQ(m_drops.DragSource(), Pane::None);

    EXPECT_EQ(m_drops.StartDrag(Pane::Tree), blockOf({m_view.folder}));
    m_view.showFiles({pathOf("data/gone.txt")});
    EXPECT_TRUE(m_drops.StartDrag(Pane::List).isEmpty());
    m_view.folder = pathOf("gone");
    EXPECT_TRUE(m_drops.StartDrag(Pane::Tree).isEmpty());
}

TEST_F(DropCommandsTest, WhereADragMayCopy)
{
    const QByteArray files = blockOf({makeFile("from/a.txt")});
    QDir().mkpath(pathOf("data/sub"));
    EXPECT_TRUE(m_drops.ListAccepts(files));
    EXPECT_FALSE(m_drops.ListAccepts(QByteArray()));
    EXPECT_TRUE(m_drops.TreeAccepts(files, pathOf("data")));
    EXPECT_FALSE(m_drops.TreeAccepts(files, pathOf("missing")));
    EXPECT_FALSE(m_drops.TreeAccepts(files, QString()));

    m_view.showFiles({pathOf("from/a.txt")});
    m_drops.StartDrag(Pane::List);
    EXPECT_FALSE(m_drops.ListAccepts(files)) << "the list's own drag";
    EXPECT_TRUE(m_drops.TreeAccepts(files, pathOf("data")));

    const QByteArray folder = m_drops.StartDrag(Pane::Tree);
    EXPECT_FALSE(m_drops.TreeAccepts(folder, pathOf("data"))) << "the dragged folder itself";
    EXPECT_TRUE(m_drops.TreeAccepts(folder, pathOf("data/sub")));
    EXPECT_TRUE(m_drops.ListAccepts(folder));

    m_view.folder = pathOf("missing");
    m_drops.CompleteDrag();
    EXPECT_FALSE(m_drops.ListAccepts(files));
}

TEST_F(DropCommandsTest, FilesFromTheShellAreCopiedAndTheLastOneSelected)
{
    const QString gone = pathOf("from/gone.txt");
    const QStringList dropped{makeFile("from/a.txt", "a"), gone, makeFile("from/b.txt", "b")};
    EXPECT_TRUE(m_drops.DropOnList(blockOf(dropped)));

    EXPECT_EQ(messageTexts(m_prompt),
              QStringList{"Source file does not exist and will not be copied:\r\n" + gone});
    EXPECT_EQ(contentsOf(pathOf("data/a.txt")), "a");
    EXPECT_EQ(contentsOf(pathOf("data/b.txt")), "b");
    EXPECT_EQ(m_view.files, (QStringList{pathOf("data/a.txt"), pathOf("data/b.txt")}));
    EXPECT_EQ(m_view.SelectedListKey(), pathOf("data/b.txt"));
    EXPECT_EQ(Config::Files.Current, pathOf("data/b.txt"));
    EXPECT_EQ(m_view.updates, 1);
}

TEST_F(DropCommandsTest, HardNamesAndAFolderOfThemAreDroppedWhole)
{
    HardNames names;
    ASSERT_TRUE(names.isValid());
    const QByteArray folderName = "dossier \xE9t\xE9 #2";
    const QString folder = names.addFolderOfHardNames(folderName);
    QStringList dropped;
    for (const QByteArray &name : HardName::all())
        dropped.append(names.filePath(name));
    dropped.append(folder);
    EXPECT_TRUE(m_drops.DropOnList(blockOf(dropped)));
    EXPECT_TRUE(m_prompt.messages.empty());
    EXPECT_EQ(entriesOf(m_view.folder), names.entries());

    // And dragged out again, each by its bytes.
    for (const QByteArray &name : HardName::all()) {
        m_view.showFiles({m_view.folder + '/' + NativeName::decode(name)});
        EXPECT_EQ(platform::parseDropFiles(m_drops.StartDrag(Pane::List)),
                  QStringList{m_view.folder + '/' + NativeName::decode(name)});
        m_drops.CompleteDrag();
    }
    for (const QByteArray &name : HardName::all()) {
        EXPECT_EQ(contentsOf(m_view.folder + '/' + NativeName::decode(name)), name);
        EXPECT_EQ(contentsOf(m_view.folder + '/' + NativeName::decode(folderName + '/' + name)),
                  name);
    }
}

TEST_F(DropCommandsTest, ExistingItemsAreReplacedOnlyAfterYes)
{
    makeFile("data/a.txt", "old");
    makeFile("data/b.txt", "old");
    m_prompt.answer(Answer::No);
    m_prompt.answer(Answer::Yes);
    m_drops.DropOnList(blockOf({makeFile("from/a.txt", "new"), makeFile("from/b.txt", "new")}));
    EXPECT_EQ(messageTexts(m_prompt), (QStringList{"a.txt already exists, overwrite?",
                                                   "b.txt already exists, overwrite?"}));
    EXPECT_EQ(contentsOf(pathOf("data/a.txt")), "old");
    EXPECT_EQ(contentsOf(pathOf("data/b.txt")), "new");
}

TEST_F(DropCommandsTest, DropOnTheListKeepsItsFolderWhenTheTreeMovesDuringAQuestion)
{
    makeFile("data/a.txt", "old");
    const QString elsewhere = pathOf("elsewhere");
    QDir().mkpath(elsewhere);
    m_prompt.whileAsking = [&] {
        m_view.folder = elsewhere;
        m_view.showFiles({}, -1);
    };
    m_prompt.answer(Answer::Yes);
    m_drops.DropOnList(blockOf({makeFile("from/a.txt", "new"), makeFile("from/b.txt", "new")}));
    EXPECT_EQ(contentsOf(pathOf("data/a.txt")), "new");
    EXPECT_EQ(contentsOf(pathOf("data/b.txt")), "new");
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    // The list now shows the other folder: the copies are not put into it.
    EXPECT_TRUE(m_view.files.isEmpty());
}

TEST_F(DropCommandsTest, DropIntoItsOwnFolderOrFromTheListItselfDoesNothing)
{
    const QString file = makeFile("data/a.txt");
    EXPECT_FALSE(m_drops.DropOnList(blockOf({file})));
    EXPECT_FALSE(m_drops.DropOnTree(blockOf({file}), pathOf("data")));

    m_view.showFiles({file});
    const QByteArray own = m_drops.StartDrag(Pane::List);
    EXPECT_FALSE(m_drops.DropOnList(blockOf({makeFile("from/b.txt")})));
    EXPECT_FALSE(QFile::exists(pathOf("data/b.txt")));
    EXPECT_EQ(m_drops.DragSource(), Pane::None);
    EXPECT_TRUE(m_prompt.messages.empty());
    EXPECT_FALSE(own.isEmpty());
}

TEST_F(DropCommandsTest, FolderDraggedFromTheTreeOntoTheListIsRefused)
{
    makeFile("data/x.txt");
    m_drops.StartDrag(Pane::Tree);
    EXPECT_FALSE(m_drops.DropOnList(blockOf({m_view.folder})));
    EXPECT_EQ(messageTexts(m_prompt),
              QStringList{"Could not copy data: the destination folder is underneath the source "
                          "folder!"});
}

TEST_F(DropCommandsTest, FolderOntoATreeFolderHoldingOneOfItsNameAsksWithTheMoveTexts)
{
    makeFile("from/data.old/new.txt", "n");
    makeFile("target/data.old/old.txt", "o");
    m_prompt.answer(Answer::Yes);
    EXPECT_TRUE(m_drops.DropOnTree(blockOf({pathOf("from/data.old")}), pathOf("target")));
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text,
              "This folder already contains a folder named data\r\n\r\nIf the files in the "
              "existing folder have the same name as files in the folder you are moving, they "
              "will be replaced.  Do you still want to move this folder?");
    EXPECT_EQ(m_prompt.messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_TRUE(QFile::exists(pathOf("target/data.old/new.txt")));
    EXPECT_TRUE(QFile::exists(pathOf("target/data.old/old.txt")));
    EXPECT_EQ(m_view.treeLoads, 1);
    EXPECT_EQ(m_view.shownPaths, QStringList{pathOf("target/data.old")});
}

TEST_F(DropCommandsTest, FilesOntoAnotherTreeFolderLeaveTheListAlone)
{
    QDir().mkpath(pathOf("target"));
    m_view.showFiles({makeFile("data/here.txt")});
    EXPECT_FALSE(m_drops.DropOnTree(blockOf({makeFile("from/a.txt")}), pathOf("target")));
    EXPECT_TRUE(QFile::exists(pathOf("target/a.txt")));
    EXPECT_EQ(m_view.files, QStringList{pathOf("data/here.txt")});
    EXPECT_EQ(m_view.updates, 0);

    // Onto the folder the list shows, the list takes the file in.
    EXPECT_TRUE(m_drops.DropOnTree(blockOf({makeFile("from/b.txt")}), pathOf("data")));
    EXPECT_EQ(m_view.SelectedListKey(), pathOf("data/b.txt"));
}

// A drop naming many files that are gone asks once to skip the rest, as Paste does.
TEST_F(DropCommandsTest, MissingSourcesAfterTheFirstCanBeSkipped)
{
    m_prompt.answer(Answer::Ok);
    m_prompt.answer(Answer::Yes);
    EXPECT_TRUE(m_drops.DropOnTree(blockOf({pathOf("gone/1.txt"), pathOf("gone/2.txt"),
                                            pathOf("gone/3.txt"), makeFile("from/a.txt")}),
                                   pathOf("data")));
    ASSERT_EQ(m_prompt.messages.size(), 2u);
    EXPECT_EQ(m_prompt.messages[1].buttons, platform::MessageButtons::YesNo);
    EXPECT_TRUE(m_prompt.messages[1].text.contains(pathOf("gone/2.txt")));
    EXPECT_TRUE(QFile::exists(pathOf("data/a.txt")));
}

TEST_F(DropCommandsTest, MissingTargetFolderAbortsTheDrop)
{
    m_view.folder = pathOf("missing");
    EXPECT_FALSE(m_drops.DropOnList(blockOf({makeFile("from/a.txt")})));
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text,
              "Destination directory does not exist, operation aborted!");
    EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::Critical);
}

TEST_F(DropCommandsTest, CopyThatFailsIsToldAfterTheOthersAreCopied)
{
    QDir().mkpath(pathOf("target/a.txt"));
    EXPECT_TRUE(m_drops.DropOnTree(blockOf({makeFile("from/a.txt"), makeFile("from/b.txt")}),
                                   pathOf("data")));
    EXPECT_TRUE(QFile::exists(pathOf("data/b.txt")));

    m_prompt.messages.clear();
    EXPECT_FALSE(m_drops.DropOnTree(blockOf({pathOf("from/a.txt")}), pathOf("target")));
    ASSERT_EQ(m_prompt.messages.size(), 1u) << "a file onto a folder of its name is not asked";
    EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_TRUE(m_prompt.messages[0].title.endsWith("tvTreeView.OLEDragDrop"));
    EXPECT_TRUE(m_prompt.messages[0].text.contains(pathOf("target/a.txt")));
}

} // namespace
