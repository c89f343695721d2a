#include "BrowserFixture.h"

#include "browser/InPlaceNames.h"
#include "core/Catalogue.h"
#include "core/Config.h"
#include "core/Paths.h"
#include "platform/NativeName.h"
#include "support/FileContents.h"
#include "support/HardNames.h"
#include "support/OrdinaryUser.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <sys/stat.h>

namespace {

class FileListTest : public BrowserFixture
{
protected:
    // Lists the folder and selects the named file as the user would by clicking it.
    void showFolder(const QString &folder, const QString &selected = {})
    {
        loadDriveTree();
        m_browser.SetFilePath(selected.isEmpty() ? pathOf(folder)
                                                 : pathOf(folder + QLatin1Char('/') + selected));
        waitForListing();
    }
    QString column(int row, int column) const
    {
        return m_list.model()->index(row, column).data().toString();
    }
    QString sortKey(int row, int column) const
    {
        return m_list.model()->index(row, column).data(FileListModel::SortKeyRole).toString();
    }
    void setModified(const QString &path, const QDateTime &moment)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(moment, QFileDevice::FileModificationTime));
    }
    void pressKey(Qt::Key key)
    {
        QTest::keyClick(m_list.currentView(), key);
        settle();
    }
};

} // namespace

TEST_F(FileListTest, ColumnsOfAnItem)
{
    setModified(makeFile("data/small.txt", QByteArray(12, 'a')),
                QDateTime(QDate(2003, 7, 25), QTime(15, 15)));
    makeFile("data/large.txt", QByteArray(1234, 'b'));
    makeFolder("data/sub");
    showFolder("data");
    ASSERT_EQ(listedNames(), QStringList({"large.txt", "small.txt"}));
    EXPECT_EQ(column(0, browser::SizeColumn), QStringLiteral("1234"));
    EXPECT_EQ(column(1, browser::SizeColumn), QStringLiteral("12"));
    EXPECT_EQ(sortKey(0, browser::SizeColumn), QStringLiteral("000000001234"));
    EXPECT_EQ(sortKey(1, browser::SizeColumn), QStringLiteral("000000000012"));
    EXPECT_EQ(column(1, browser::TypeColumn), QStringLiteral("plain text document"));
    EXPECT_EQ(sortKey(1, browser::TypeColumn), QStringLiteral("plain text document"));
    EXPECT_EQ(sortKey(1, browser::ModifiedColumn), QStringLiteral("37827.6354166667"));
    EXPECT_EQ(m_list.model()->headerData(browser::NameColumn, Qt::Horizontal, Qt::DisplayRole),
              LoadText(Text::T1131_Name));
    // The sort keys are no columns: what a screen reader reads of a row is what it shows.
    EXPECT_EQ(m_list.model()->columnCount(), 4);
    EXPECT_FALSE(m_list.detailView()->isColumnHidden(browser::ModifiedColumn));
    // 2500 twips, rounded to whole pixels as the window's own geometry is.
    EXPECT_EQ(m_list.detailView()->columnWidth(browser::NameColumn),
              qRound(2500 * m_list.logicalDpiX() / 1440.0));
}

TEST_F(FileListTest, ModifiedColumnShowsTheWholeDateAndTimeAtItsStartingWidth)
{
    for (int month = 1; month <= 12; ++month)
        setModified(makeFile(QStringLiteral("data/%1.txt").arg(month)),
                    QDateTime(QDate(2026, month, 24), QTime(23, 58)));
    showFolder("data");
    m_list.show();
    QTreeView *view = m_list.detailView();
    // What the cells need, as the view's own delegate measures them.
    EXPECT_LE(static_cast<QAbstractItemView *>(view)->sizeHintForColumn(browser::ModifiedColumn),
              view->columnWidth(browser::ModifiedColumn));
    EXPECT_TRUE(column(0, browser::ModifiedColumn).contains(QStringLiteral("58")));
}

namespace {

QStringList g_warnings;

void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings.append(text);
}

} // namespace

TEST_F(FileListTest, ClickOnTheSelectedRowEditsTheNameAndNothingElse)
{
    makeFile("data/a.txt");
    makeFile("data/b.txt");
    showFolder("data", "a.txt");
    m_list.show();
    QTreeView *view = m_list.detailView();
    view->setFocus();
    const auto click = [&](int column) {
        const QRect cell = view->visualRect(m_list.model()->index(0, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    };
    const auto waitForEditing = [&] {
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        settle();
        const QLineEdit *editor = view->viewport()->findChild<QLineEdit *>();
        return editor && editor->isVisible() ? editor->text() : QString();
    };
    g_warnings.clear();
    const QtMessageHandler old = qInstallMessageHandler(keepWarning);
    for (const int column : {browser::SizeColumn, browser::TypeColumn, browser::ModifiedColumn}) {
        click(column);
        EXPECT_EQ(waitForEditing(), QString()) << column;
    }
    click(browser::NameColumn);
    EXPECT_EQ(waitForEditing(), QStringLiteral("a.txt"));
    qInstallMessageHandler(old);
    EXPECT_EQ(g_warnings, QStringList());
}

TEST_F(FileListTest, SortingBySizeAndDateFromTheHeader)
{
    const QDateTime now = QDateTime::currentDateTime();
    setModified(makeFile("data/a.txt", QByteArray(12, 'a')), now.addDays(-1));
    setModified(makeFile("data/b.txt", QByteArray(9, 'b')), now);
    setModified(makeFile("data/c.txt", QByteArray(100, 'c')), now.addDays(-30));
    showFolder("data", "b.txt");

    m_list.headerClicked(browser::SizeColumn);
    EXPECT_EQ(listedNames(), QStringList({"b.txt", "a.txt", "c.txt"}));
    m_list.headerClicked(browser::SizeColumn);
    EXPECT_EQ(listedNames(), QStringList({"c.txt", "a.txt", "b.txt"}));
    m_list.headerClicked(browser::ModifiedColumn);
    EXPECT_EQ(listedNames(), QStringList({"c.txt", "a.txt", "b.txt"}));
    m_list.headerClicked(browser::ModifiedColumn);
    EXPECT_EQ(listedNames(), QStringList({"b.txt", "a.txt", "c.txt"}));
    // The selection stays on its file while the rows move.
    EXPECT_EQ(selectedName(), QStringLiteral("b.txt"));

    // A new listing keeps the order, and a file added later takes its place in it.
    makeFile("data/d.txt", QByteArray(5, 'd'));
    m_browser.AddFileToList(pathOf("data/d.txt"));
    EXPECT_EQ(listedNames().first(), QStringLiteral("d.txt"));
    m_list.headerClicked(browser::NameColumn);
    EXPECT_EQ(listedNames(), QStringList({"a.txt", "b.txt", "c.txt", "d.txt"}));
}

TEST_F(FileListTest, AddingAMissingFileIsReportedAndAListedOneIsReplaced)
{
    makeFile("data/a.txt", "1");
    showFolder("data");
    EXPECT_FALSE(m_browser.AddFileToList(pathOf("data/none.txt")));
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].title, LoadText(Text::T1160_Error) + QLatin1Char(' ') +
                                              LoadText(Text::T1218_In) + QLatin1Char(' ') +
                                              LoadText(Text::T1311_AddingFilesToListing));
    makeFile("data/a.txt", "12345");
    EXPECT_TRUE(m_browser.AddFileToList(pathOf("data/a.txt")));
    EXPECT_EQ(listedNames(), QStringList({"a.txt"}));
    EXPECT_EQ(column(0, browser::SizeColumn), QStringLiteral("5"));
}

// The list and the tree keep the pictures they paint: a browser that goes first, as one made
// after its panes does, leaves them nothing dangling.
TEST_F(FileListTest, PanesKeepTheirPicturesWhenTheBrowserGoesFirst)
{
    makeFile("data/a.txt");
    FolderTree tree;
    FileList list;
    auto browser = std::make_unique<FileBrowser>(&tree, &list);
    browser->setVolumeSource([this] {
        platform::Volume volume;
        volume.rootPath = m_volume.path();
        volume.ready = true;
        return QList<platform::Volume>{volume};
    });
    browser->LoadDriveTree();
    browser->SetFilePath(pathOf("data/a.txt"));
    ASSERT_TRUE(::waitForListing(*browser));
    const QModelIndex name = list.model()->index(0, browser::NameColumn);
    const QIcon before = name.data(Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(before.isNull());
    browser.reset();
    EXPECT_EQ(name.data(Qt::DecorationRole).value<QIcon>().cacheKey(), before.cacheKey());
}

TEST_F(FileListTest, NamesCaseHiddenFilesAndLinks)
{
    makeFile("data/Report.TXT", "upper");
    makeFile("data/report.txt", "lower");
    makeFile("data/with blank 'and' \"quotes\".txt");
    makeFile("data/größe ÆØÅ.txt");
    makeFile("data/.hidden");
    makeFile("elsewhere/target.txt", "0123456789");
    makeFolder("data/folder");
    ASSERT_TRUE(QFile::link(pathOf("elsewhere/target.txt"), pathOf("data/link.txt")));
    ASSERT_TRUE(QFile::link(pathOf("elsewhere"), pathOf("data/folderlink")));
    ASSERT_TRUE(QFile::link(pathOf("nowhere"), pathOf("data/dangling.txt")));
    ASSERT_EQ(mkfifo(QFile::encodeName(pathOf("data/pipe")).constData(), 0600), 0);

    showFolder("data", "Report.TXT");
    EXPECT_EQ(listedNames(), QStringList({".hidden", "größe ÆØÅ.txt", "link.txt", "Report.TXT",
                                          "report.txt", "with blank 'and' \"quotes\".txt"}));
    EXPECT_EQ(selectedName(), QStringLiteral("Report.TXT"));
    EXPECT_EQ(Config::Files.Current, pathOf("data/Report.TXT"));

    m_browser.SetFilePath(pathOf("data/link.txt"));
    waitForListing();
    EXPECT_EQ(Config::Files.Current, pathOf("data/link.txt"));
    EXPECT_EQ(column(m_list.selectedRow(), browser::SizeColumn), QStringLiteral("10"));

    m_browser.SetFilePath(pathOf("data/größe ÆØÅ.txt"));
    waitForListing();
    EXPECT_EQ(Config::Files.Current, pathOf("data/größe ÆØÅ.txt"));
    // A link to a folder is a folder of the tree.
    EXPECT_NE(m_tree.nodeForKey(PathKey(pathOf("data/folderlink"))), nullptr);
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(FileListTest, UnreadableFolderIsReportedAndUnreadableFileListed)
{
    if (!runsAsOrdinaryUser())
        return;
    makeFile("data/locked/secret.txt");
    makeFile("data/closed.txt", "x");
    QFile::setPermissions(pathOf("data/closed.txt"), {});
    QFile::setPermissions(pathOf("data/locked"), {});
    showFolder("data");
    EXPECT_EQ(listedNames(), QStringList({"closed.txt"}));
    clickFolder("data/locked");
    EXPECT_EQ(m_list.model()->rowCount(), 0);
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_TRUE(m_prompt.messages[0].title.endsWith(LoadText(Text::T1309_FolderSelection)));
    EXPECT_EQ(Config::Files.Current, QString());
    QFile::setPermissions(pathOf("data/locked"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(FileListTest, RenamingAFileInPlace)
{
    makeFile("data/old.txt", "content");
    makeFile("data/taken.txt", "other");
    showFolder("data", "old.txt");
    m_list.show();

    renameSelectedFile("report");
    EXPECT_TRUE(QFile::exists(pathOf("data/report.txt")));
    EXPECT_FALSE(QFile::exists(pathOf("data/old.txt")));
    EXPECT_EQ(selectedName(), QStringLiteral("report.txt"));
    EXPECT_EQ(Config::Files.Current, pathOf("data/report.txt"));

    renameSelectedFile("report.dat");
    EXPECT_TRUE(QFile::exists(pathOf("data/report.dat")));
    EXPECT_EQ(selectedName(), QStringLiteral("report.dat"));

    makeFile("data/README", "notes");
    m_browser.SetFilePath(pathOf("data/README"));
    waitForListing();
    renameSelectedFile("README");
    EXPECT_TRUE(QFile::exists(pathOf("data/README")));
    EXPECT_FALSE(QFile::exists(pathOf("data/README.txt")));
    m_browser.SetFilePath(pathOf("data/report.dat"));
    waitForListing();

    renameSelectedFile("taken");
    ASSERT_EQ(messageTexts(), QList<QString>({LoadText(Text::T1169_NewFileNameAlready)}));
    EXPECT_EQ(selectedName(), QStringLiteral("report.dat"));
    // An empty name is refused as typed, though ".txt" would be a name.
    renameSelectedFile("");
    ASSERT_EQ(messageTexts().size(), 2);
    EXPECT_TRUE(messageTexts()[1].startsWith(LoadText(Text::T1168_ErrorRenamingFileNot) +
                                             QStringLiteral("\r\n")));
    EXPECT_FALSE(QFile::exists(pathOf("data/.txt")));
    EXPECT_EQ(selectedName(), QStringLiteral("report.dat"));
    QFile taken(pathOf("data/taken.txt"));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("other"));
}

TEST_F(FileListTest, HardNamesAreShownSelectedAndRenamedByTheirBytes)
{
    const QString folder = makeFolder("data");
    for (const QByteArray &name : HardName::all())
        ASSERT_TRUE(writeNativeFile(folder + '/' + NativeName::decode(name), name));
    const QString inner = folder + '/' + NativeName::decode("dossier \xE9t\xE9");
    ASSERT_TRUE(QDir().mkpath(folder + "/plain")); // the tree's own sibling
    ASSERT_EQ(::mkdir(NativeName::encode(inner).constData(), 0755), 0);

    for (const QByteArray &name : HardName::all()) {
        const QString path = folder + '/' + NativeName::decode(name);
        SCOPED_TRACE(name.toHex().toStdString());
        showFolder("data", NativeName::decode(name));
        EXPECT_EQ(selectedName(), NativeName::decode(name));
        EXPECT_EQ(Config::Files.Current, path);
    }
    EXPECT_EQ(m_list.model()->rowCount(), HardName::all().size());
    const auto shownText = [&](const QByteArray &name) {
        m_browser.SetFilePath(folder + '/' + NativeName::decode(name));
        settle();
        return m_list.model()
            ->index(m_list.selectedRow(), browser::NameColumn)
            .data(Qt::DisplayRole)
            .toString();
    };
    EXPECT_EQ(shownText(HardName::Latin1), QString::fromUtf8("\uFFFD\uFFFD-latin1.txt"));
    EXPECT_EQ(shownText(HardName::LineFeed), QString::fromUtf8("line\u21B5feed.txt"));
    EXPECT_EQ(shownText(HardName::Accent), QString::fromUtf8("caf\u00e9.txt"));

    // Left as shown, the name keeps its bytes; a new name is the user's.
    const QString latin1 = folder + '/' + NativeName::decode(HardName::Latin1);
    shownText(HardName::Latin1);
    renameSelectedFile(QString::fromUtf8("\uFFFD\uFFFD-latin1.txt"));
    EXPECT_TRUE(existsNative(latin1));
    renameSelectedFile(QString::fromUtf8("\uFFFD\uFFFD-latin1.txtx"));
    EXPECT_FALSE(existsNative(latin1));
    EXPECT_TRUE(existsNative(latin1 + 'x'));
    renameSelectedFile("-renamed 100%.txt");
    EXPECT_FALSE(existsNative(latin1 + 'x'));
    EXPECT_EQ(contentsOf(folder + "/-renamed 100%.txt"), HardName::Latin1);
    EXPECT_EQ(Config::Files.Current, folder + "/-renamed 100%.txt");
    shownText(HardName::LineFeed);
    renameSelectedFile(QString::fromUtf8("line\u21B5feed.txt"));
    EXPECT_TRUE(existsNative(folder + "/line\nfeed.txt"));
    EXPECT_TRUE(messageTexts().isEmpty());

    // The tree shows the folder's name as the list does and renames it by its bytes.
    QTreeWidgetItem *node = m_tree.nodeForKey(PathKey(inner));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), QString::fromUtf8("dossier \uFFFDt\uFFFD"));
    clickFolder(inner.mid(m_volume.path().size() + 1));
    EXPECT_EQ(m_list.model()->rowCount(), 0);
    ASSERT_TRUE(m_tree.renameFolder(node, QString::fromUtf8("vieux dossier \uFFFDt\uFFFD")));
    const QString older = folder + '/' + NativeName::decode("vieux dossier \xE9t\xE9");
    EXPECT_TRUE(existsNative(older));
    node = m_tree.nodeForKey(PathKey(older));
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(m_tree.renameFolder(node, QString::fromUtf8("dossier \u00e9t\u00e9")));
    EXPECT_FALSE(existsNative(older));
    EXPECT_TRUE(QFileInfo(folder + QString::fromUtf8("/dossier \u00e9t\u00e9")).isDir());
}

TEST(InPlaceNameTest, WhatTheEditLeftAsShownKeepsTheNamesOwnCharacters)
{
    const QString latin1 = NativeName::decode(HardName::Latin1);
    const QString escapes = latin1.left(2);
    const struct
    {
        QString name, typed, edited;
    } cases[] = {
        {latin1, QString::fromUtf8("\uFFFD\uFFFD-latin1.txtx"), latin1 + 'x'},
        {latin1, QString::fromUtf8("\uFFFD\uFFFD-new.txt"), escapes + "-new.txt"},
        {latin1, QString::fromUtf8("old\uFFFD\uFFFD-latin1.txt"), "old" + latin1},
        {latin1, QString::fromUtf8("\uFFFD-latin1.txt"), latin1.left(1) + latin1.mid(2)},
        // A replacement character typed where there was none is the user's own.
        {latin1, QString::fromUtf8("\uFFFD\uFFFD\uFFFD-latin1.txt"),
         escapes + QChar(0xFFFD) + latin1.mid(2)},
        {"line\nfeed.txt", QString::fromUtf8("line\u21B5feed2.txt"), "line\nfeed2.txt"},
        {"line\nfeed.txt", "other.txt", "other.txt"},
        {latin1, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(NativeName::encode(browser::editedName(c.name, c.typed)),
                  NativeName::encode(c.edited));
    }
}

TEST_F(FileListTest, RenameThatFailsLeavesTheOldName)
{
    if (!runsAsOrdinaryUser())
        return;
    makeFile("data/old.txt");
    showFolder("data", "old.txt");
    m_list.show();
    QFile::setPermissions(pathOf("data"), QFile::ReadOwner | QFile::ExeOwner);
    renameSelectedFile("new.txt");
    QFile::setPermissions(pathOf("data"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].startsWith(LoadText(Text::T1168_ErrorRenamingFileNot) +
                                             QStringLiteral("\r\n")));
    EXPECT_GT(messageTexts()[0].size(), LoadText(Text::T1168_ErrorRenamingFileNot).size() + 2);
    EXPECT_EQ(selectedName(), QStringLiteral("old.txt"));
    EXPECT_TRUE(QFile::exists(pathOf("data/old.txt")));
}

TEST_F(FileListTest, VanishedSelectedFileIsRemovedWithAMessage)
{
    makeFile("data/a.txt");
    makeFile("data/b.txt");
    showFolder("data", "b.txt");
    m_list.show();
    m_list.currentView()->setFocus();
    ASSERT_TRUE(QFile::remove(pathOf("data/b.txt")));
    pressKey(Qt::Key_Down);
    ASSERT_EQ(messageTexts(), QList<QString>({LoadText(Text::T1209_TheSelectedFileNo)}));
    EXPECT_EQ(m_prompt.messages[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(listedNames(), QStringList({"a.txt"}));
    EXPECT_EQ(Config::Files.Current, pathOf("data/a.txt"));

    ASSERT_TRUE(QFile::remove(pathOf("data/a.txt")));
    EXPECT_TRUE(m_browser.SelectedFileGone());
    EXPECT_EQ(m_list.model()->rowCount(), 0);
    // With nothing left the selected folder stands for the current file.
    EXPECT_EQ(Config::Files.Current, PathKey(pathOf("data")));
    EXPECT_TRUE(m_browser.SelectedFileGone());
    EXPECT_EQ(m_prompt.messages.size(), 2u);
}

TEST_F(FileListTest, UpAndDownChangeTheCurrentFileLeftAndRightDoNot)
{
    makeFile("data/a.txt");
    makeFile("data/b.txt");
    makeFile("data/c.txt");
    showFolder("data", "a.txt");
    m_list.setViewMode(FileList::LargeIcons);
    m_list.show();
    settle();
    m_list.currentView()->setFocus();
    pressKey(Qt::Key_Right);
    EXPECT_EQ(selectedName(), QStringLiteral("b.txt"));
    EXPECT_EQ(Config::Files.Current, pathOf("data/a.txt"));
    m_list.setViewMode(FileList::Details);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(Config::Files.Current, pathOf("data/c.txt"));
    pressKey(Qt::Key_Home);
    EXPECT_EQ(Config::Files.Current, pathOf("data/a.txt"));
}

TEST_F(FileListTest, ClickSelectsAndRightButtonOpensThePopup)
{
    makeFile("data/a.txt");
    makeFile("data/b.txt");
    showFolder("data", "a.txt");
    m_list.show();
    QTreeView *view = m_list.detailView();
    const QRect second = view->visualRect(m_list.model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    settle();
    EXPECT_EQ(Config::Files.Current, pathOf("data/b.txt"));

    QSignalSpy popup(&m_browser, &FileBrowser::popupRequested);
    const QRect first = view->visualRect(m_list.model()->index(0, 0));
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, first.center());
    EXPECT_EQ(popup.count(), 1);
    EXPECT_EQ(selectedName(), QStringLiteral("a.txt"));
    // The popup does not change the current file.
    EXPECT_EQ(Config::Files.Current, pathOf("data/b.txt"));
    QTest::mousePress(view->viewport(), Qt::RightButton, {},
                      QPoint(5, view->viewport()->height() - 5));
    EXPECT_EQ(popup.count(), 2);
    EXPECT_EQ(m_list.selectedRow(), -1);
}

// The Menu key opens the popup at the current row, in every view mode, without changing the
// current file.
TEST_F(FileListTest, MenuKeyOpensThePopupAtTheCurrentRow)
{
    makeFile("data/a.txt");
    makeFile("data/b.txt");
    showFolder("data", "b.txt");
    m_list.show();
    for (int mode = FileList::LargeIcons; mode <= FileList::Details; ++mode) {
        SCOPED_TRACE(mode);
        m_list.setViewMode(mode);
        QAbstractItemView *view = m_list.currentView();
        QSignalSpy popup(&m_browser, &FileBrowser::popupRequested);
        // What Qt makes of the Menu key on X11 and Wayland, sent where the focus is: the view.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
        QApplication::sendEvent(view, &menuKey);
        ASSERT_EQ(popup.count(), 1);
        const QRect current = view->visualRect(view->model()->index(1, 0));
        EXPECT_TRUE(current.contains(view->viewport()->mapFromGlobal(popup[0][0].toPoint())));
        EXPECT_EQ(Config::Files.Current, pathOf("data/b.txt"));
    }
}

TEST_F(FileListTest, FourViewsShareTheItemsAndTheSelection)
{
    makeFile("data/a.txt");
    makeFile("data/b.dat");
    showFolder("data", "b.dat");
    const struct
    {
        int mode;
        bool detail;
        QListView::ViewMode listMode;
        QListView::Flow flow;
    } cases[] = {
        {FileList::LargeIcons, false, QListView::IconMode, QListView::LeftToRight},
        {FileList::SmallIcons, false, QListView::ListMode, QListView::LeftToRight},
        {FileList::ListView, false, QListView::ListMode, QListView::TopToBottom},
        {FileList::Details, true, QListView::ListMode, QListView::TopToBottom},
    };
    for (const auto &c : cases) {
        m_list.setViewMode(c.mode);
        EXPECT_EQ(m_list.viewMode(), c.mode);
        EXPECT_EQ(m_list.currentView() == m_list.detailView(), c.detail);
        if (!c.detail) {
            EXPECT_EQ(m_list.iconView()->viewMode(), c.listMode);
            EXPECT_EQ(m_list.iconView()->flow(), c.flow);
        }
        EXPECT_EQ(selectedName(), QStringLiteral("b.dat"));
    }
    // The icon views show the same rows, one item a file.
    const QAbstractItemModel *icons = m_list.iconView()->model();
    ASSERT_EQ(icons->rowCount(), m_list.model()->rowCount());
    EXPECT_EQ(icons->columnCount(), 1);
    for (int row = 0; row < icons->rowCount(); ++row)
        EXPECT_EQ(icons->index(row, 0).data(), m_list.model()->index(row, 0).data());
}
