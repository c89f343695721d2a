#include "BrowserFixture.h"

#include "app/core/Catalogue.h"
#include "app/core/Config.h"
#include "app/core/Paths.h"
#include "transfer/TransferState.h"

#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

class FolderTreeTest : public BrowserFixture
{
protected:
    QTreeWidgetItem *node(const QString &relative) const
    {
        if (relative.isEmpty())
            return m_tree.topLevelItem(0);
        return m_tree.nodeForKey(PathKey(pathOf(relative)));
    }
    QStringList childNames(const QString &relative) const
    {
        QStringList names;
        QTreeWidgetItem *parent = node(relative);
        for (int i = 0; parent && i < parent->childCount(); ++i)
            names << parent->child(i)->text(0);
        return names;
    }
    void renameFolder(const QString &relative, const QString &name)
    {
        m_tree.revealNode(node(relative));
        m_tree.startRename();
        auto *editor = m_tree.findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->setText(name);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
};

} // namespace

TEST_F(FolderTreeTest, RootShowsItsFoldersSortedAndEachFolderWhetherItOpens)
{
    makeFolder("beta/inner/deep");
    makeFolder("Alpha");
    makeFolder(".hidden");
    makeFile("gamma.txt");
    // More entries than one quick read takes: the rest is read in the background.
    for (int i = 0; i < 600; ++i)
        makeFile(QStringLiteral("files/%1.txt").arg(i));
    makeFolder("files/zz last");
    m_browser.LoadDriveTree();
    waitForListing();

    ASSERT_EQ(m_tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = m_tree.topLevelItem(0);
    EXPECT_EQ(FolderTree::keyOf(root), PathKey(m_volume.path()) + QLatin1Char('/'));
    EXPECT_EQ(root->text(0), QStringLiteral("Test (") + m_volume.path() + QLatin1Char(')'));
    EXPECT_EQ(FolderTree::imageOf(root), QStringLiteral("harddrive"));
    EXPECT_EQ(childNames(""), QStringList({".hidden", "Alpha", "beta", "files"}));
    // The expand mark, before any folder below is read as a node.
    const auto opens = [this](const QString &relative) {
        return m_tree.model()->hasChildren(m_tree.indexFromItem(node(relative)));
    };
    EXPECT_TRUE(opens("beta"));
    EXPECT_TRUE(opens("files"));
    EXPECT_FALSE(opens("Alpha"));
    EXPECT_EQ(node("beta")->childCount(), 0);

    expand(node("beta"));
    EXPECT_EQ(childNames("beta"), QStringList({"inner"}));
    EXPECT_TRUE(opens("beta/inner"));
    EXPECT_EQ(node("beta/inner/deep"), nullptr);
    expand(node("beta/inner"));
    EXPECT_FALSE(opens("beta/inner/deep"));

    // Expanding again adds what is new, and a folder that gained a folder shows the mark.
    makeFolder("beta/inner/deeper");
    makeFolder("beta/inner/deep/deepest");
    node("beta/inner")->setExpanded(false);
    expand(node("beta/inner"));
    EXPECT_EQ(childNames("beta/inner"), QStringList({"deep", "deeper"}));
    EXPECT_TRUE(opens("beta/inner/deep"));
}

TEST_F(FolderTreeTest, FolderImageOpensAndClosesButDriveImagesStay)
{
    makeFolder("data/logs");
    m_browser.LoadDriveTree();
    QTreeWidgetItem *root = m_tree.topLevelItem(0);
    expand(root);
    EXPECT_EQ(FolderTree::imageOf(root), QStringLiteral("harddrive"));
    QTreeWidgetItem *data = node("data");
    EXPECT_EQ(FolderTree::imageOf(data), QStringLiteral("closedfolder"));
    expand(data);
    EXPECT_EQ(FolderTree::imageOf(data), QStringLiteral("openfolder"));
    data->setExpanded(false);
    EXPECT_EQ(FolderTree::imageOf(data), QStringLiteral("closedfolder"));
}

TEST_F(FolderTreeTest, DuringATransferExpandingAndClickingDoNothing)
{
    makeFolder("data/logs/old");
    makeFile("data/log.txt");
    m_browser.LoadDriveTree();
    Transfer::TransferMode = TransferState::Receiving;
    node("data")->setExpanded(true);
    EXPECT_EQ(FolderTree::imageOf(node("data")), QStringLiteral("closedfolder"));
    EXPECT_EQ(node("data/logs/old"), nullptr);
    Config::Files.Current = QStringLiteral("/kept");
    clickFolder("data");
    EXPECT_EQ(m_list.model()->rowCount(), 0);
    EXPECT_EQ(Config::Files.Current, QStringLiteral("/kept"));
}

TEST_F(FolderTreeTest, UserClickOnANodeListsItsFolder)
{
    makeFile("data/log.txt");
    m_browser.LoadDriveTree();
    m_tree.show();
    expand(m_tree.topLevelItem(0));
    const QRect place = m_tree.visualItemRect(node("data"));
    QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, {}, place.center());
    settle();
    EXPECT_EQ(listedNames(), QStringList({"log.txt"}));
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("data")));
    EXPECT_EQ(Config::Files.Current, pathOf("data/log.txt"));
}

TEST_F(FolderTreeTest, RightPressSelectsAndArrowKeysListTheFolderReached)
{
    makeFile("alpha/a.txt");
    makeFile("beta/b.txt");
    m_browser.LoadDriveTree();
    expand(m_tree.topLevelItem(0));
    QTest::mousePress(m_tree.viewport(), Qt::RightButton, {},
                      m_tree.visualItemRect(node("alpha")).center());
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("alpha")));
    QTest::mouseRelease(m_tree.viewport(), Qt::RightButton, {},
                        m_tree.visualItemRect(node("alpha")).center());
    m_tree.setFocus();
    QTest::keyClick(&m_tree, Qt::Key_Down);
    settle();
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("beta")));
    EXPECT_EQ(listedNames(), QStringList({"b.txt"}));
}

TEST_F(FolderTreeTest, FolderDeletedOutsideIsReportedAndTheParentShown)
{
    makeFolder("data/gone");
    makeFile("data/keep.txt");
    m_browser.LoadDriveTree();
    expand(m_tree.topLevelItem(0));
    expand(node("data"));
    ASSERT_TRUE(QDir(pathOf("data/gone")).removeRecursively());
    clickFolder("data/gone");

    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].text, LoadText(Text::T1222_TheSpecifiedPathWas));
    EXPECT_EQ(m_prompt.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::None);
    EXPECT_EQ(node("data/gone"), nullptr);
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("data")));
    EXPECT_EQ(listedNames(), QStringList({"keep.txt"}));
}

TEST_F(FolderTreeTest, RenamingAFolderInPlace)
{
    makeFile("data/sub/inner/file.txt");
    makeFolder("other");
    m_browser.LoadDriveTree();
    m_tree.show();
    expand(m_tree.topLevelItem(0));
    expand(node("data"));
    expand(node("data/sub"));

    renameFolder("data", "other");
    ASSERT_EQ(messageTexts(), QList<QString>({LoadText(Text::T1169_NewFileNameAlready)}));
    EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_NE(node("data"), nullptr);
    EXPECT_TRUE(QFileInfo(pathOf("data/sub")).isDir());

    renameFolder("data", "Data Ünïcode");
    EXPECT_TRUE(QFileInfo(pathOf("Data Ünïcode/sub/inner/file.txt")).isFile());
    EXPECT_EQ(node("data"), nullptr);
    ASSERT_NE(node("Data Ünïcode"), nullptr);
    EXPECT_EQ(node("Data Ünïcode")->text(0), QStringLiteral("Data Ünïcode"));
    // The folders below moved with it and can still be listed.
    ASSERT_NE(node("Data Ünïcode/sub/inner"), nullptr);
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("Data Ünïcode")));
    clickFolder("Data Ünïcode/sub/inner");
    EXPECT_EQ(listedNames(), QStringList({"file.txt"}));
    EXPECT_EQ(messageTexts().size(), 1);
}

TEST_F(FolderTreeTest, AVolumeRootIsNotRenamed)
{
    m_browser.LoadDriveTree();
    m_tree.revealNode(node(""));
    m_tree.startRename();
    EXPECT_EQ(m_tree.findChild<QLineEdit *>(), nullptr);
}

TEST_F(FolderTreeTest, ANameThatWouldLeaveTheFolderIsRefused)
{
    makeFolder("data");
    makeFolder("elsewhere");
    m_browser.LoadDriveTree();
    m_tree.show();
    renameFolder("data", "../escaped");
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].startsWith(LoadText(Text::T1168_ErrorRenamingFileNot) +
                                             QStringLiteral("\r\n")));
    EXPECT_TRUE(QFileInfo(pathOf("data")).isDir());
    EXPECT_EQ(node("data")->text(0), QStringLiteral("data"));

    // A rename that fails says why and leaves the node as it was.
    ASSERT_TRUE(QDir(pathOf("elsewhere")).removeRecursively());
    renameFolder("elsewhere", "moved");
    ASSERT_EQ(messageTexts().size(), 2);
    EXPECT_TRUE(messageTexts()[1].startsWith(LoadText(Text::T1168_ErrorRenamingFileNot) +
                                             QStringLiteral("\r\n")));
    EXPECT_GT(messageTexts()[1].size(), LoadText(Text::T1168_ErrorRenamingFileNot).size() + 2);
    EXPECT_EQ(node("elsewhere")->text(0), QStringLiteral("elsewhere"));
    EXPECT_FALSE(QFileInfo::exists(pathOf("moved")));
}

TEST_F(FolderTreeTest, ScrollZonesAtTheEdges)
{
    const int height = 3000;
    const struct
    {
        int y, direction;
    } cases[] = {{0, 0},    {1, -1},   {99, -1},  {100, 0}, {1500, 0},
                 {2600, 0}, {2601, 1}, {2999, 1}, {3000, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(FolderTree::scrollDirectionAt(c.y, height), c.direction) << c.y;
}

TEST_F(FolderTreeTest, DraggingNearTheBottomScrollsDownUntilTheMouseIsReleased)
{
    for (int i = 0; i < 60; ++i)
        makeFolder(QStringLiteral("folder%1").arg(i, 2, 10, QLatin1Char('0')));
    m_browser.LoadDriveTree();
    m_tree.resize(200, 150);
    m_tree.show();
    expand(m_tree.topLevelItem(0));
    QScrollBar *bar = m_tree.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2);

    m_tree.dragOver(QPoint(50, m_tree.height() - 3));
    EXPECT_TRUE(m_tree.autoScrolling());
    QSignalSpy moved(bar, &QScrollBar::valueChanged);
    ASSERT_TRUE(moved.wait(1000));
    EXPECT_GT(bar->value(), 0);
    EXPECT_NE(m_tree.dropHighlight(), nullptr);

    m_tree.dragOver(QPoint(50, m_tree.height() / 2));
    EXPECT_FALSE(m_tree.autoScrolling());
    m_tree.dragOver(QPoint(50, 2));
    EXPECT_TRUE(m_tree.autoScrolling());
    const int before = bar->value();
    ASSERT_TRUE(moved.wait(1000));
    EXPECT_LT(bar->value(), before);
    QTest::mouseRelease(m_tree.viewport(), Qt::LeftButton, {}, QPoint(50, 2));
    EXPECT_FALSE(m_tree.autoScrolling());
}
