
#include "browser/FileBrowser.h"
#include "browser/FileList.h"
#include "browser/FolderTree.h"
#include "core/Config.h"
#include "mainwindow/frmMain.h"
#include "support/Controls.h"
#include "support/FakePrograms.h"
#include "support/ListingWait.h"
#include "support/ScriptedPrompt.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The main window started up on a folder of the test's own, with fake desktop programs.
class MainWindowFileOps : public ::testing::Test
{
protected:
    MainWindowFileOps()
    {
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                      QStringLiteral("/Korvex/ZM.ini"));
        Config::Display = {};
        Config::Files = {};
        Config::MendaloPath.clear();
        QDir().mkpath(pathOf("sub/inner"));
        for (const char *name : {"a data.txt", "b.txt", "sub/c.txt"}) {
            QFile file(pathOf(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        Config::SaveRegSetting(Config::Root::CurrentUser, QStringLiteral("Korvex\\ZM"),
                               QStringLiteral("Files"), QStringLiteral("StartupDir"),
                               m_folder.path());
        m_window.startUp();
        EXPECT_TRUE(waitForListing(*m_window.browser()));
        m_prompt.messages.clear(); // the start-up's note that there is no help file
    }

    QString pathOf(const QString &name) const { return m_folder.filePath(name); }

    // An empty file outside the shown folders, as another program would offer it.
    QString fileElsewhere(const QString &name) const
    {
        QString path = m_elsewhere.filePath(name);
        QFile(path).open(QIODevice::WriteOnly);
        return path;
    }

    // Drags data into target (a pane's viewport) and over it at pos, as Qt delivers a drag: an
    // enter, then a move at the same place; drops it there when drop is set. Returns whether
    // the pane would copy, and after a drop whether it did.
    static bool dragTo(QWidget *target, const QPoint &pos, const QMimeData &data, bool drop)
    {
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(pos, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(pos, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        if (!move.isAccepted() || !drop)
            return move.isAccepted() && move.dropAction() == Qt::CopyAction;
        QDropEvent dropped(pos, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
    }

    static std::unique_ptr<QMimeData> uriList(const QStringList &paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }

    void showWindow()
    {
        m_window.resize(900, 600);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    QPoint nodeCentre(const QString &path) const
    {
        FolderTree *tree = tvTreeView();
        return tree->visualItemRect(tree->nodeForKey(path)).center();
    }

    // The desktop's answer to an open comes later: the opened file then shows in the menu.
    bool waitForRecentFile() const
    {
        QAction *first = child<QAction>(m_window, "mnuFileMRU(0)");
        return QTest::qWaitFor([first] { return first->isVisible(); }, 10000);
    }

    FolderTree *tvTreeView() const { return child<FolderTree>(m_window, "tvTreeView"); }
    FileList *lvListView() const { return child<FileList>(m_window, "lvListView"); }

    ScriptedPrompt m_prompt;
    FakePrograms m_programs{{"xdg-open", "lp"}};
    QTemporaryDir m_folder;
    QTemporaryDir m_elsewhere;
    frmMain m_window;
};

TEST_F(MainWindowFileOps, OpenFromTheMenusAndTheListGoesToTheDesktop)
{
    ASSERT_EQ(m_window.browser()->SelectedFilePath(), pathOf("a data.txt"));
    child<QAction>(m_window, "mnuPopupOpen")->trigger();
    EXPECT_EQ(m_programs.arguments("xdg-open"), QStringList{pathOf("a data.txt")});
    ASSERT_TRUE(waitForRecentFile());
    EXPECT_EQ(Config::Files.RecentFiles[0], pathOf("a data.txt"));

    child<QAction>(m_window, "mnuFilePrint")->trigger();
    EXPECT_EQ(m_programs.arguments("lp"), (QStringList{"--", pathOf("a data.txt")}));
}

TEST_F(MainWindowFileOps, RecentFileThatVanishedLeavesTheMenu)
{
    child<QAction>(m_window, "mnuFileOpen")->trigger();
    ASSERT_TRUE(waitForRecentFile());
    QFile::remove(pathOf("a data.txt"));
    child<QAction>(m_window, "mnuFileMRU(0)")->trigger();
    EXPECT_FALSE(child<QAction>(m_window, "mnuFileMRU(0)")->isVisible());
    ASSERT_FALSE(m_prompt.messages.empty());
    EXPECT_EQ(m_prompt.messages.back().text,
              "File no longer exists, so it can not be loaded:\r\n" + pathOf("a data.txt"));
}

TEST_F(MainWindowFileOps, WebPageIsTheBuildsAddress)
{
    child<QAction>(m_window, "mnuHelpWeb")->trigger();
    EXPECT_EQ(m_programs.arguments("xdg-open"), QStringList{KZ_WEB_ADDRESS});
}

TEST_F(MainWindowFileOps, DeletedFileLeavesTheListAndTheNextOneIsCurrent)
{
    m_prompt.answer(platform::Answer::Yes);
    child<QAction>(m_window, "mnuFileDelete")->trigger();
    ASSERT_TRUE(waitForListing(*m_window.browser()));
    EXPECT_FALSE(QFile::exists(pathOf("a data.txt")));
    EXPECT_EQ(lvListView()->model()->rowCount(), 1);
    EXPECT_EQ(m_window.browser()->SelectedFilePath(), pathOf("b.txt"));
    EXPECT_EQ(Config::Files.Current, pathOf("b.txt"));
}

TEST_F(MainWindowFileOps, DeletedFolderLeavesTheTreeAndTheNewSelectionIsListed)
{
    m_window.SetFilePath(pathOf("sub"));
    ASSERT_TRUE(waitForListing(*m_window.browser()));
    ASSERT_EQ(m_window.browser()->SelectedFolder(), pathOf("sub"));
    m_window.FocusInTree = true;
    m_prompt.answer(platform::Answer::Yes);
    child<QAction>(m_window, "mnuPopupDelete")->trigger();
    ASSERT_TRUE(waitForListing(*m_window.browser()));

    EXPECT_FALSE(QFileInfo::exists(pathOf("sub")));
    EXPECT_EQ(tvTreeView()->nodeForKey(pathOf("sub")), nullptr);
    EXPECT_EQ(tvTreeView()->nodeForKey(pathOf("sub/inner")), nullptr);
    const QString shown = m_window.browser()->SelectedFolder();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_NE(shown, pathOf("sub"));
}

TEST_F(MainWindowFileOps, NewFileIsShownAndSelected)
{
    m_prompt.chooseFile(pathOf("new one.txt"));
    child<QAction>(m_window, "mnuFileNew")->trigger();
    ASSERT_TRUE(waitForListing(*m_window.browser()));
    ASSERT_EQ(m_prompt.saves.size(), 1u);
    EXPECT_EQ(m_prompt.saves[0].startFolder, m_folder.path());
    EXPECT_TRUE(QFile::exists(pathOf("new one.txt")));
    EXPECT_EQ(m_window.browser()->SelectedFilePath(), pathOf("new one.txt"));
}

TEST_F(MainWindowFileOps, RenameStartsTheInPlaceEdit)
{
    m_window.show();
    child<QAction>(m_window, "mnuFileRename")->trigger();
    const auto *editor = lvListView()->currentView()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "a data.txt");
}

TEST_F(MainWindowFileOps, CopyAndPasteInTheSameFolderMakesANumberedCopy)
{
    child<QAction>(m_window, "mnuEditCopy")->trigger();
    child<QAction>(m_window, "mnuPopupPaste")->trigger();
    ASSERT_TRUE(waitForListing(*m_window.browser()));
    EXPECT_TRUE(QFile::exists(pathOf("Copy (1) of a data.txt")));
    EXPECT_EQ(m_window.browser()->SelectedFilePath(), pathOf("Copy (1) of a data.txt"));
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(MainWindowFileOps, PastedFolderAppearsInTheTreeAndIsShown)
{
    m_window.SetFilePath(pathOf("sub"));
    ASSERT_TRUE(waitForListing(*m_window.browser()));
    m_window.FocusInTree = true;
    child<QAction>(m_window, "mnuPopupCopy")->trigger();
    QDir().mkpath(pathOf("target"));
    m_window.LoadDriveTree();
    m_window.SetFilePath(pathOf("target"));
    ASSERT_TRUE(waitForListing(*m_window.browser()));
    child<QAction>(m_window, "mnuEditPaste")->trigger();
    ASSERT_TRUE(waitForListing(*m_window.browser()));

    EXPECT_TRUE(QFile::exists(pathOf("target/sub/c.txt")));
    EXPECT_NE(tvTreeView()->nodeForKey(pathOf("target/sub")), nullptr);
    EXPECT_EQ(m_window.browser()->SelectedFolder(), pathOf("target/sub"));
    EXPECT_EQ(m_window.browser()->SelectedFilePath(), pathOf("target/sub/c.txt"));
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(MainWindowFileOps, FilesDroppedOnTheListFromAnotherProgramAreCopiedThere)
{
    showWindow();
    const auto data = uriList({fileElsewhere("from shell.txt")});
    QWidget *viewport = lvListView()->currentView()->viewport();

    EXPECT_TRUE(dragTo(viewport, viewport->rect().center(), *data, true));
    EXPECT_TRUE(QFile::exists(pathOf("from shell.txt")));
    EXPECT_EQ(m_window.browser()->SelectedFilePath(), pathOf("from shell.txt"));
    EXPECT_EQ(Config::Files.Current, pathOf("from shell.txt"));
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(MainWindowFileOps, FilesDroppedOnAnotherTreeFolderLeaveTheList)
{
    showWindow();
    const auto data = uriList({fileElsewhere("x.txt")});
    const int listed = lvListView()->model()->rowCount();
    QWidget *viewport = tvTreeView()->viewport();
    const QPoint sub = nodeCentre(pathOf("sub"));

    EXPECT_TRUE(dragTo(viewport, sub, *data, false));
    EXPECT_EQ(FolderTree::pathOf(tvTreeView()->dropHighlight()), pathOf("sub"));
    EXPECT_FALSE(dragTo(viewport, sub, *data, true)) << "nothing for the list to show";
    EXPECT_TRUE(QFile::exists(pathOf("sub/x.txt")));
    EXPECT_EQ(lvListView()->model()->rowCount(), listed);
    EXPECT_EQ(tvTreeView()->dropHighlight(), nullptr);
}

TEST_F(MainWindowFileOps, DragNearTheTreesTopEdgeScrollsUntilItLeaves)
{
    showWindow();
    const auto data = uriList({pathOf("b.txt")});
    QWidget *viewport = tvTreeView()->viewport();
    dragTo(viewport, QPoint(5, 1), *data, false);
    EXPECT_TRUE(tvTreeView()->autoScrolling());
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    EXPECT_FALSE(tvTreeView()->autoScrolling());
}

} // namespace
