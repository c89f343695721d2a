#include "BrowserFixture.h"

#include "browser/FolderReader.h"
#include "core/Catalogue.h"
#include "core/Config.h"
#include "core/Paths.h"
#include "platform/NativeName.h"
#include "support/Gate.h"
#include "support/HardNames.h"
#include "transfer/TransferState.h"

#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

namespace {

// The system's reader, except that listing the held folders, or looking into those held for
// their marks, stops at the gate, as a folder on a hung network mount does.
class HeldReader : public browser::SubfolderReader
{
public:
    HeldReader(QStringList held, QStringList heldMarks, std::shared_ptr<Gate> gate)
        : m_held(std::move(held)), m_heldMarks(std::move(heldMarks)), m_gate(std::move(gate))
    {
    }
    QStringList subfolderNames(const QString &folder) override
    {
        if (m_held.contains(folder))
            m_gate->pass();
        return m_system->subfolderNames(folder);
    }
    std::optional<bool> hasSubfolder(const QString &folder, int maxEntries) override
    {
        if (m_heldMarks.contains(folder))
            m_gate->pass();
        return m_system->hasSubfolder(folder, maxEntries);
    }

private:
    const QStringList m_held;
    const QStringList m_heldMarks;
    std::shared_ptr<Gate> m_gate;
    std::shared_ptr<browser::SubfolderReader> m_system = browser::systemSubfolderReader();
};

class FolderTreeTest : public BrowserFixture
{
protected:
    ~FolderTreeTest() override { m_gate->open(); }

    // From now on listing these folders, or looking into the second ones for whether they
    // open, stops at the gate until the test opens it.
    void hold(const QStringList &relatives, const QStringList &marks = {})
    {
        const auto paths = [this](const QStringList &names) {
            QStringList held;
            for (const QString &relative : names)
                held << pathOf(relative);
            return held;
        };
        m_tree.setSubfolderReader(
            std::make_shared<HeldReader>(paths(relatives), paths(marks), m_gate));
    }
    bool waitForReadingRow(const QString &relative) const
    {
        return QTest::qWaitFor(
            [&] { return childNames(relative) == QStringList{LoadText(Text::T1493_Reading)}; },
            10000);
    }
    bool waitAtGate(int threads) const
    {
        return QTest::qWaitFor([&] { return m_gate->waiting() == threads; }, 10000);
    }
    // A folder not in the tree yet does not open: the index of no node is the tree's root.
    bool opens(const QString &relative) const
    {
        const QTreeWidgetItem *folder = node(relative);
        return folder && m_tree.model()->hasChildren(m_tree.indexFromItem(folder));
    }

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

    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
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
    loadDriveTree();

    ASSERT_EQ(m_tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = m_tree.topLevelItem(0);
    EXPECT_EQ(FolderTree::keyOf(root), PathKey(m_volume.path()) + QLatin1Char('/'));
    EXPECT_EQ(root->text(0), QStringLiteral("Test (") + m_volume.path() + QLatin1Char(')'));
    EXPECT_EQ(FolderTree::imageOf(root), QStringLiteral("harddrive"));
    EXPECT_EQ(childNames(""), QStringList({".hidden", "Alpha", "beta", "files"}));
    // The expand mark, before any folder below is read as a node.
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

// Folders come and go in a folder such as /tmp all day: the tree follows the folder, and holds
// nodes only of folders that are there.
TEST_F(FolderTreeTest, FoldersGoneOutsideLeaveTheTreeAtTheNextReadButTheSelectedOneStays)
{
    makeFolder("data/gone/inner");
    makeFolder("data/moved");
    makeFolder("data/kept");
    makeFolder("data/selected");
    loadDriveTree();
    expand(node("data"));
    expand(node("data/gone"));
    ASSERT_NE(node("data/gone/inner"), nullptr);
    // As a click does: the node is selected, then its folder listed.
    m_tree.setCurrentItem(node("data/selected"));
    clickFolder("data/selected");

    ASSERT_TRUE(QDir(pathOf("data/gone")).removeRecursively());
    ASSERT_TRUE(QDir().rename(pathOf("data/moved"), pathOf("data/renamed")));
    ASSERT_TRUE(QDir(pathOf("data/selected")).removeRecursively());
    node("data")->setExpanded(false);
    expand(node("data"));

    EXPECT_EQ(childNames("data"), QStringList({"kept", "renamed", "selected"}));
    // What was below a gone folder is forgotten with it.
    EXPECT_EQ(node("data/gone/inner"), nullptr);
    EXPECT_EQ(node("data/moved"), nullptr);
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("data/selected")));
    // Left for another folder, it goes at the next read.
    m_tree.setCurrentItem(node("data/kept"));
    clickFolder("data/kept");
    node("data")->setExpanded(false);
    expand(node("data"));
    EXPECT_EQ(childNames("data"), QStringList({"kept", "renamed"}));
}

TEST_F(FolderTreeTest, FolderImageOpensAndClosesButDriveImagesStay)
{
    makeFolder("data/logs");
    loadDriveTree();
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
    loadDriveTree();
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
    loadDriveTree();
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
    loadDriveTree();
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
    loadDriveTree();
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
    loadDriveTree();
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
    loadDriveTree();
    m_tree.revealNode(node(""));
    m_tree.startRename();
    EXPECT_EQ(m_tree.findChild<QLineEdit *>(), nullptr);
}

TEST_F(FolderTreeTest, ANameThatWouldLeaveTheFolderIsRefused)
{
    makeFolder("data");
    makeFolder("elsewhere");
    loadDriveTree();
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
    loadDriveTree();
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

TEST_F(FolderTreeTest, AFolderThatNeverAnswersLeavesTheWindowAnsweringAndTheOtherNodesOpening)
{
    makeFolder("hung/inner");
    makeFolder("other/below");
    makeFile("other/kept.txt");
    loadDriveTree();
    expand(node(""));
    hold({"hung"});

    QTreeWidgetItem *hung = node("hung");
    hung->setExpanded(true);
    ASSERT_TRUE(waitAtGate(1));
    EXPECT_TRUE(hung->isExpanded());
    EXPECT_EQ(FolderTree::imageOf(hung), QStringLiteral("openfolder"));
    // After a second the node says it is being read, so it is not taken for an empty folder.
    ASSERT_TRUE(waitForReadingRow("hung"));
    EXPECT_FALSE(hung->child(0)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(m_browser.isListing());

    // The event loop runs on: another node opens with its folders, and a click lists its files.
    node("other")->setExpanded(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return node("other/below") != nullptr; }, 10000));
    EXPECT_FALSE(opens("other/below"));
    QSignalSpy listed(&m_browser, &FileBrowser::listingFinished);
    m_tree.setCurrentItem(node("other"));
    m_browser.NodeClick(node("other"));
    ASSERT_TRUE(listed.wait(10000));
    EXPECT_EQ(listedNames(), QStringList({"kept.txt"}));
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("other")));

    // The folder answers at last, after the node was closed: its folders join it, and the list
    // and the selection stay as they are.
    hung->setExpanded(false);
    m_gate->open();
    waitForListing();
    EXPECT_EQ(childNames("hung"), QStringList({"inner"}));
    EXPECT_FALSE(hung->isExpanded());
    EXPECT_EQ(FolderTree::imageOf(hung), QStringLiteral("closedfolder"));
    EXPECT_EQ(listedNames(), QStringList({"kept.txt"}));
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("other")));
}

TEST_F(FolderTreeTest, ASubfolderThatNeverAnswersWaitsAloneAndTheOthersCanBeReached)
{
    for (const char *name : {"data/a/x", "data/b/x", "data/c/x", "data/d/x"})
        makeFolder(name);
    makeFile("data/c/x/file.txt");
    makeFolder("data/e");
    loadDriveTree();
    hold({}, {"data/b"});

    node("data")->setExpanded(true);
    ASSERT_TRUE(waitAtGate(1));
    // Every folder shows at once, and those after the one that does not answer get their marks.
    ASSERT_TRUE(QTest::qWaitFor([this] { return opens("data/c") && opens("data/d"); }, 10000));
    EXPECT_EQ(childNames("data"), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(opens("data/a"));
    EXPECT_FALSE(opens("data/e"));
    // Only the silent one waits, and after a second says so.
    ASSERT_TRUE(waitForReadingRow("data/b"));
    EXPECT_TRUE(opens("data/b"));
    EXPECT_EQ(node("data/a")->childCount(), 0);

    // A walk past it goes on.
    m_browser.SetFilePath(pathOf("data/c/x/file.txt"));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return Config::Files.Current == pathOf("data/c/x/file.txt"); }, 10000));
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("data/c/x")));

    // It answers at last: the row goes, and its mark stays.
    m_gate->open();
    waitForListing();
    EXPECT_EQ(node("data/b")->childCount(), 0);
    EXPECT_TRUE(opens("data/b"));
}

TEST_F(FolderTreeTest, LateAnswersForNodesRemovedOrRebuiltAreDropped)
{
    makeFolder("data/old");
    makeFolder("gone/old");
    loadDriveTree();
    hold({"data", "gone"});
    node("data")->setExpanded(true);
    node("gone")->setExpanded(true);
    ASSERT_TRUE(waitAtGate(2));

    m_tree.removeNode(node("gone"));
    makeFolder("data/new");
    m_browser.LoadDriveTree();
    ASSERT_TRUE(QTest::qWaitFor([this] { return node("data") != nullptr; }, 10000));
    QTreeWidgetItem *rebuilt = node("data");
    m_gate->open();
    waitForListing();
    // The rebuilt node was not opened: what its predecessor's read found goes nowhere.
    EXPECT_EQ(rebuilt->childCount(), 0);
    EXPECT_EQ(node("data/old"), nullptr);
    EXPECT_EQ(node("gone/old"), nullptr);
    // Opened now, it reads its folders afresh.
    expand(rebuilt);
    EXPECT_EQ(childNames("data"), QStringList({"new", "old"}));
}

TEST_F(FolderTreeTest, AWalkWaitingForAFolderIsLeftByAClickElsewhere)
{
    makeFile("hung/inner/file.txt");
    makeFile("other/kept.txt");
    loadDriveTree();
    hold({"hung"});

    m_browser.SetFilePath(pathOf("hung/inner/file.txt"));
    ASSERT_TRUE(waitAtGate(1));
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("hung")));
    QSignalSpy listed(&m_browser, &FileBrowser::listingFinished);
    m_tree.setCurrentItem(node("other"));
    m_browser.NodeClick(node("other"));
    ASSERT_TRUE(listed.wait(10000));

    m_gate->open();
    waitForListing();
    EXPECT_NE(node("hung/inner"), nullptr);
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("other")));
    EXPECT_EQ(listedNames(), QStringList({"kept.txt"}));
    EXPECT_EQ(Config::Files.Current, pathOf("other/kept.txt"));
}

TEST_F(FolderTreeTest, HardNamesComeOutWithTheirExactBytes)
{
    const QList<QByteArray> names = {"with blank",    "100% done",        "line\nfeed",
                                     "-leading dash", "latin1 \xe9t\xe9", "\xff\xfe"};
    for (const QByteArray &name : names) {
        const QByteArray folder = NativeName::encode(pathOf("data")) + '/' + name;
        ASSERT_EQ(QDir().mkpath(pathOf("data")), true);
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0) << name.toStdString();
        // Every other one holds a folder of its own, named as it is.
        if (names.indexOf(name) % 2 == 0) {
            ASSERT_EQ(::mkdir((folder + '/' + name).constData(), 0755), 0);
        }
    }
    loadDriveTree();
    expand(node("data"));

    QTreeWidgetItem *data = node("data");
    ASSERT_EQ(data->childCount(), names.size());
    for (const QByteArray &name : names) {
        const QString path = ChildPath(pathOf("data"), NativeName::decode(name));
        QTreeWidgetItem *child = m_tree.nodeForKey(PathKey(path));
        ASSERT_NE(child, nullptr) << name.toStdString();
        EXPECT_EQ(NativeName::encode(FolderTree::pathOf(child)),
                  NativeName::encode(pathOf("data")) + '/' + name);
        EXPECT_EQ(child->text(0), ShownName(NativeName::decode(name)));
        EXPECT_EQ(m_tree.model()->hasChildren(m_tree.indexFromItem(child)),
                  names.indexOf(name) % 2 == 0)
            << name.toStdString();
    }
    // A folder whose name is not UTF-8 opens with its own folder, by the same bytes.
    QTreeWidgetItem *latin1 = m_tree.nodeForKey(
        PathKey(ChildPath(pathOf("data"), NativeName::decode("latin1 \xe9t\xe9"))));
    expand(latin1);
    ASSERT_EQ(latin1->childCount(), 1);
    EXPECT_EQ(NativeName::encode(FolderTree::pathOf(latin1->child(0))),
              NativeName::encode(FolderTree::pathOf(latin1)) + "/latin1 \xe9t\xe9");
    // Qt's own file classes cannot remove names that are not UTF-8.
    removeNativeTree(NativeName::encode(pathOf("data")));
}

// Where the mount table has no entry for / (a chroot, some containers), the system volume comes
// with no path. It is reported once, and the volumes that can be read are shown.
TEST_F(FolderTreeTest, AVolumeThatCannotBeFoundIsReportedOnceAndTheOthersShown)
{
    makeFile("data/keep.txt");
    m_browser.setVolumeSource([this] {
        platform::Volume missing;
        missing.type = platform::DriveType::Unknown;
        platform::Volume readable;
        readable.rootPath = pathOf({});
        readable.type = platform::DriveType::Fixed;
        readable.ready = true;
        return QList<platform::Volume>{missing, readable};
    });
    loadDriveTree();
    for (int i = 0; i < 20; ++i)
        settle();

    EXPECT_LE(m_prompt.messages.size(), 1u);
    ASSERT_EQ(m_tree.topLevelItemCount(), 2);
    clickFolder("data");
    EXPECT_EQ(listedNames(), QStringList({"keep.txt"}));
    EXPECT_LE(m_prompt.messages.size(), 1u);
}

// A file deep below the root: once the walk reaches its folder, that folder's name starts in
// view, not scrolled off to the right of a narrow tree.
TEST_F(FolderTreeTest, TheSelectedFolderDeepDownIsScrolledIntoViewSideways)
{
    const QString deep = QStringLiteral("first level/second level/third level/fourth level/"
                                        "fifth level/sixth level/seventh level/eighth level");
    makeFile(deep + QStringLiteral("/reading.txt"));
    loadDriveTree();
    m_browser.SetFilePath(pathOf(deep + QStringLiteral("/reading.txt")));
    waitForListing();
    ASSERT_EQ(m_browser.SelectedFolder(), PathKey(pathOf(deep)));

    const QRect name = m_tree.visualItemRect(node(deep));
    EXPECT_GT(m_tree.horizontalScrollBar()->value(), 0);
    EXPECT_GE(name.left(), 0);
    EXPECT_LT(name.left() + m_tree.iconSize().width() + 20, m_tree.viewport()->width());
}
