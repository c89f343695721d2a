#include "BrowserFixture.h"

#include "core/Config.h"
#include "core/Paths.h"
#include "platform/Beep.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTimer>

namespace {

class BrowsingTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        makeFile("data/log.txt", "log");
        makeFile("data/alpha.txt", "a");
        makeFolder("data/logs");
        makeFolder("empty");
        loadDriveTree();
    }
};

} // namespace

TEST_F(BrowsingTest, SetFilePathCases)
{
    const struct
    {
        QString path;
        QString folder;   // selected in the tree afterwards ("" = unchanged)
        QString selected; // selected in the list
        QString current;
    } cases[] = {
        {pathOf("data/log.txt"), pathOf("data"), "log.txt", pathOf("data/log.txt")},
        {pathOf("data//./logs/../log.txt"), pathOf("data"), "log.txt", pathOf("data/log.txt")},
        {pathOf("data/gone.txt"), pathOf("data"), "alpha.txt", pathOf("data/alpha.txt")},
        {pathOf("data"), pathOf("data"), "alpha.txt", pathOf("data/alpha.txt")},
        {pathOf("data/logs"), pathOf("data/logs"), "", ""},
        {pathOf("missing/deeper/x.txt"), pathOf(""), "", ""},
        {pathOf("data/log.txt/inside"), pathOf("data"), "alpha.txt", pathOf("data/alpha.txt")},
    };
    for (const auto &c : cases) {
        m_browser.SetFilePath(c.path);
        waitForListing();
        EXPECT_EQ(m_browser.SelectedFolder(),
                  PathKey(c.folder) + (c.folder == pathOf("") ? "/" : ""))
            << c.path.toStdString();
        EXPECT_EQ(selectedName(), c.selected) << c.path.toStdString();
        EXPECT_EQ(Config::Files.Current, c.current) << c.path.toStdString();
    }
}

TEST_F(BrowsingTest, AFolderRemovedSinceTheTreeReadItEndsTheWalkAtItsParent)
{
    m_browser.SetFilePath(pathOf("data/logs"));
    waitForListing();
    ASSERT_TRUE(QDir(pathOf("data/logs")).removeRecursively());
    m_browser.SetFilePath(pathOf("data/logs/x.txt"));
    waitForListing();
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("data")));
    EXPECT_EQ(selectedName(), QStringLiteral("alpha.txt"));
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(BrowsingTest, EmptyOrRelativePathLeavesTheTreeAndSelectsTheFirstFile)
{
    m_browser.SetFilePath(pathOf("data/log.txt"));
    waitForListing();
    for (const QString &path : {QString(), QStringLiteral("log.txt"), QStringLiteral("  ")}) {
        m_browser.SetFilePath(path);
        waitForListing();
        EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("data")));
        EXPECT_EQ(selectedName(), QStringLiteral("alpha.txt"));
        EXPECT_EQ(Config::Files.Current, pathOf("data/alpha.txt"));
    }
}

TEST_F(BrowsingTest, PathOnNoVolumeClearsTheCurrentFile)
{
    m_browser.SetFilePath(pathOf("data/log.txt"));
    waitForListing();
    const int updates = m_updates;
    m_browser.SetFilePath(QStringLiteral("/definitely/not/in/the/test/volume.txt"));
    waitForListing();
    EXPECT_EQ(Config::Files.Current, QString());
    EXPECT_GT(m_updates, updates);
}

TEST_F(BrowsingTest, ListingAFolderKeepsThePreviousCurrentFileSelected)
{
    m_browser.SetFilePath(pathOf("data/log.txt"));
    waitForListing();
    clickFolder("data");
    EXPECT_EQ(selectedName(), QStringLiteral("log.txt"));
    EXPECT_EQ(Config::Files.Current, pathOf("data/log.txt"));
    clickFolder("empty");
    EXPECT_EQ(m_list.model()->rowCount(), 0);
    EXPECT_EQ(Config::Files.Current, QString());
}

TEST_F(BrowsingTest, AClickArrivingWhileAFolderIsListedWins)
{
    makeFile("empty/only.txt");
    QTreeWidgetItem *data = m_tree.nodeForKey(PathKey(pathOf("data")));
    QTreeWidgetItem *other = m_tree.nodeForKey(PathKey(pathOf("empty")));
    // The second click waits in the queue when the first folder starts listing.
    QTimer::singleShot(0, &m_browser, [this, other] { m_browser.NodeClick(other); });
    m_browser.NodeClick(data);
    waitForListing();
    EXPECT_EQ(listedNames(), QStringList({"only.txt"}));
    EXPECT_EQ(Config::Files.Current, pathOf("empty/only.txt"));
}

TEST_F(BrowsingTest, RefreshShowsFoldersMadeOutsideAndKeepsTheCurrentFile)
{
    m_browser.SetFilePath(pathOf("data/log.txt"));
    waitForListing();
    makeFolder("data/new");
    makeFile("data/beta.txt");
    m_browser.Refresh();
    waitForListing();
    EXPECT_NE(m_tree.nodeForKey(PathKey(pathOf("data/new"))), nullptr);
    EXPECT_EQ(listedNames(), QStringList({"alpha.txt", "beta.txt", "log.txt"}));
    EXPECT_EQ(Config::Files.Current, pathOf("data/log.txt"));
}

TEST_F(BrowsingTest, RefreshWithoutACurrentFileStaysInTheSelectedFolderOrWhatIsLeftOfIt)
{
    m_browser.SetFilePath(pathOf("empty"));
    waitForListing();
    ASSERT_EQ(Config::Files.Current, QString());
    m_browser.Refresh();
    waitForListing();
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("empty")));

    m_browser.SetFilePath(pathOf("data/logs"));
    waitForListing();
    ASSERT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("data/logs")));
    ASSERT_TRUE(QDir(pathOf("data/logs")).removeRecursively());
    m_browser.Refresh();
    waitForListing();
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("data")));
    EXPECT_EQ(Config::Files.Current, pathOf("data/alpha.txt"));
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(BrowsingTest, FolderButtonsShowTheFolderOrBeep)
{
    int beeps = 0;
    platform::setBeepHandler([&beeps] { ++beeps; });
    m_browser.ShowFolderOrBeep(QStringLiteral(" ") + pathOf("data") + QStringLiteral(" "));
    waitForListing();
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("data")));
    EXPECT_EQ(beeps, 0);
    m_browser.ShowFolderOrBeep(pathOf("nothing here"));
    m_browser.ShowFolderOrBeep(pathOf("data/log.txt"));
    m_browser.ShowFolderOrBeep(QString());
    platform::setBeepHandler(nullptr);
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("data")));
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(BrowsingTest, SelectedFilePathAndFocus)
{
    m_browser.SetFilePath(pathOf("data/log.txt"));
    waitForListing();
    EXPECT_EQ(m_browser.SelectedFilePath(), pathOf("data/log.txt"));
    ASSERT_TRUE(QFile::remove(pathOf("data/log.txt")));
    EXPECT_EQ(m_browser.SelectedFilePath(), QString());
    m_list.clearSelection();
    EXPECT_EQ(m_browser.SelectedFilePath(), QString());

    QSignalSpy focused(&m_browser, &FileBrowser::paneFocused);
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(&m_tree, &focusIn);
    QApplication::sendEvent(m_list.currentView(), &focusIn);
    ASSERT_EQ(focused.count(), 2);
    EXPECT_TRUE(focused.at(0).at(0).toBool());
    EXPECT_FALSE(focused.at(1).at(0).toBool());
}

TEST_F(BrowsingTest, PanesCanBeDisabledForATransfer)
{
    m_browser.setPanesEnabled(false);
    EXPECT_FALSE(m_tree.isEnabled());
    EXPECT_FALSE(m_list.isEnabled());
    m_browser.setPanesEnabled(true);
    EXPECT_TRUE(m_tree.isEnabled() && m_list.isEnabled());
}

TEST_F(BrowsingTest, FirstFolderIsTheCurrentFilesOrTheStartUpFolder)
{
    const struct
    {
        bool useDir;
        QString folder;
        QString selected;
    } cases[] = {{true, pathOf("data"), "log.txt"}, {false, pathOf("data/logs"), ""}};
    for (const auto &c : cases) {
        Config::Files.UseDir = c.useDir;
        Config::Files.Current = pathOf("data/log.txt");
        Config::Files.StartupDir = pathOf("data/logs");
        m_browser.ShowFirstFolder();
        waitForListing();
        EXPECT_EQ(m_browser.SelectedFolder(), PathKey(c.folder)) << c.useDir;
        EXPECT_EQ(selectedName(), c.selected) << c.useDir;
    }
}

TEST_F(BrowsingTest, ViewModeIsKeptAndAnUnknownOneShowsTheDetails)
{
    const struct
    {
        int asked;
        int shown;
    } cases[] = {{0, 0}, {2, 2}, {3, 3}, {4, 3}, {-1, 3}, {1, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(m_browser.SetViewMode(c.asked), c.shown) << c.asked;
        EXPECT_EQ(m_list.viewMode(), c.shown) << c.asked;
        EXPECT_EQ(Config::Display.ViewMode, c.shown) << c.asked;
    }
}

TEST_F(BrowsingTest, RemovingTheSelectedFileSelectsTheNextOrTheLast)
{
    makeFile("data/beta.txt");
    makeFile("data/gamma.txt");
    clickFolder("data");
    const QStringList listed = listedNames();
    ASSERT_GE(listed.size(), 4);

    m_browser.SelectListItem(pathOf("data/beta.txt"));
    ASSERT_EQ(selectedName(), "beta.txt");
    m_browser.RemoveSelectedItem();
    QStringList left = listed;
    const qsizetype at = left.indexOf("beta.txt");
    left.removeAt(at);
    EXPECT_EQ(listedNames(), left);
    EXPECT_EQ(selectedName(), left[at]);

    m_list.selectRow(int(left.size()) - 1);
    m_browser.RemoveSelectedItem();
    left.removeLast();
    EXPECT_EQ(listedNames(), left);
    EXPECT_EQ(selectedName(), left.last());

    m_list.clearSelection();
    m_browser.RemoveSelectedItem();
    EXPECT_EQ(listedNames(), left) << "nothing selected, nothing removed";
    EXPECT_TRUE(QFile::exists(pathOf("data/beta.txt"))) << "the file itself is the caller's";
}

TEST_F(BrowsingTest, RemovingTheSelectedFolderListsTheOneThenSelected)
{
    m_browser.SetFilePath(pathOf("data/logs"));
    waitForListing();
    ASSERT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("data/logs")));
    ASSERT_NE(m_tree.nodeForKey(PathKey(pathOf("data/logs"))), nullptr);
    // As a delete does: the folder goes from the disk, then its node from the tree.
    ASSERT_TRUE(QDir(pathOf("data")).rmdir(QStringLiteral("logs")));
    m_browser.RemoveSelectedNode();
    waitForListing();
    EXPECT_EQ(m_tree.nodeForKey(PathKey(pathOf("data/logs"))), nullptr);
    EXPECT_EQ(m_browser.SelectedFolder(), PathKey(pathOf("data")));
    EXPECT_EQ(listedNames(), (QStringList{"alpha.txt", "log.txt"}));
}
