// Drags as the desktop delivers them: the pointer is moved by xdotool on a private X server, and
// Qt's own drag and drop turns that into the panes' events.
#include "browser/FolderTree.h"
#include "core/Config.h"
#include "help/frmSplash.h"
#include "mainwindow/frmMain.h"
#include "support/Controls.h"
#include "support/DesktopProgram.h"
#include "support/FileContents.h"
#include "support/ListingWait.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DesktopDrag : public ::testing::Test
{
protected:
    DesktopDrag()
    {
        QDir().mkpath(pathOf("source/deeper"));
        QDir().mkpath(pathOf("target"));
        QFile file(pathOf("source/deeper/a.txt"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("a") == 1);
        file.close();
        Config::SaveRegSetting(Config::Root::CurrentUser, QStringLiteral("Korvex\\ZM"),
                               QStringLiteral("Files"), QStringLiteral("StartupDir"),
                               m_folder.path());
        Config::SaveSerialSettings(); // a later start: no options dialog
        m_window.startUp();
        if (QWidget *splash = m_window.splash())
            QTest::keyClick(splash, Qt::Key_Escape);
        m_window.setGeometry(0, 0, 1200, 900);
        float splitter = 9000; // twips: a tree wide enough for the deep test folders
        m_window.SizeControls(splitter);
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window, kExposeMs));
        m_window.SetFilePath(m_folder.path());
        // The folders below come with the listing.
        EXPECT_TRUE(waitForListing(*m_window.browser()));
        FolderTree *tree = child<FolderTree>(m_window, "tvTreeView");
        tree->scrollToItem(tree->nodeForKey(pathOf("source")), QAbstractItemView::PositionAtCenter);
        tree->horizontalScrollBar()->setValue(tree->horizontalScrollBar()->maximum());
        m_prompt.messages.clear();
    }

    QString pathOf(const QString &name) const { return m_folder.filePath(name); }

    // Where the folder's node lies on the screen, a little into its text.
    QPoint nodeOnScreen(const QString &path) const
    {
        FolderTree *tree = child<FolderTree>(m_window, "tvTreeView");
        const QRect rect = tree->visualItemRect(tree->nodeForKey(path));
        EXPECT_TRUE(tree->viewport()->rect().contains(rect.center())) << path.toStdString();
        return tree->viewport()->mapToGlobal(QPoint(rect.left() + 4, rect.center().y()));
    }

    ScriptedPrompt m_prompt;
    QTemporaryDir m_folder;
    frmMain m_window;
};

// The shell lines that move the pointer to p.
QString moveTo(const QPoint &p)
{
    return QStringLiteral("xdotool mousemove %1 %2; sleep 0.15; ").arg(p.x()).arg(p.y());
}

TEST_F(DesktopDrag, TreeFolderDraggedOntoAnotherTreeFolderIsCopied)
{
    const QPoint source = nodeOnScreen(pathOf("source"));
    const QPoint target = nodeOnScreen(pathOf("target"));
    ASSERT_NE(source, target);
    // Pressed on the folder, pulled along its own node (the drag enters the tree over the
    // folder being dragged, which may not take it), then over the other folder and let go.
    const QString script = moveTo(source) + "xdotool mousedown 1; sleep 0.15; " +
                           moveTo(source + QPoint(6, 0)) + moveTo(source + QPoint(14, 0)) +
                           moveTo(source + QPoint(20, 0)) + moveTo(target + QPoint(0, -2)) +
                           moveTo(target) + "xdotool mouseup 1";
    QProcess pointer;
    pointer.start("sh", {"-c", script});
    ASSERT_TRUE(pointer.waitForStarted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pathOf("target/source/deeper/a.txt")); },
                                15000));
    pointer.waitForFinished(5000);
    EXPECT_EQ(contentsOf(pathOf("target/source/deeper/a.txt")), "a");
    EXPECT_TRUE(m_prompt.messages.empty());
}

} // namespace
