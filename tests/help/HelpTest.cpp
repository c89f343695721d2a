#include "HelpFixture.h"

#include "core/Catalogue.h"
#include "help/Help.h"
#include "help/HelpWindow.h"
#include "support/Controls.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using platform::MessageIcon;

namespace {

// Two folders to look in, the first empty; the data folder has blanks, quotes and a '$' in its
// name.
class HelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(programFolder()));
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
    }

    void TearDown() override { delete Help::Window(); }

    QString programFolder() const { return m_root.filePath(QStringLiteral("bin")); }
    QString dataFolder() const { return m_root.filePath(QStringLiteral("share/it's \"$HOME\"")); }
    QString dataHelp() const { return dataFolder() + QStringLiteral("/ZM.help"); }

    void initWithSampleHelp()
    {
        ASSERT_TRUE(QDir().mkpath(dataHelp()));
        writeSampleHelp(dataHelp());
        Help::Init({programFolder(), dataFolder()});
        ASSERT_EQ(Help::HelpFolder(), dataHelp());
    }

    // The help window, which must be on screen.
    HelpWindow &window()
    {
        HelpWindow *help = Help::Window();
        EXPECT_NE(help, nullptr);
        if (help) {
            EXPECT_TRUE(help->isVisible());
        }
        return *help;
    }

    QTemporaryDir m_root;
    ScriptedPrompt m_prompt;
};

TEST_F(HelpTest, FirstHelpFolderFoundIsKeptWithoutAMessage)
{
    ASSERT_TRUE(QDir().mkpath(programFolder() + QStringLiteral("/ZM.help")));
    ASSERT_TRUE(QDir().mkpath(dataHelp()));
    Help::Init({programFolder(), dataFolder()});
    EXPECT_EQ(Help::HelpFolder(), programFolder() + QStringLiteral("/ZM.help"));
    EXPECT_TRUE(m_prompt.messages.empty());

    ASSERT_TRUE(QDir(programFolder() + QStringLiteral("/ZM.help")).removeRecursively());
    Help::Init({programFolder(), dataFolder()});
    EXPECT_EQ(Help::HelpFolder(), dataHelp()) << "the installed data folder is looked in next";
    EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(HelpTest, MissingHelpIsReportedAndTheMenuSaysThereIsNoHelp)
{
    Help::Init({programFolder(), dataFolder()});
    EXPECT_TRUE(Help::HelpFolder().isEmpty());
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(m_prompt.messages[0].text, LoadText(Text::T1204_HelpInitHelpFile) + QLatin1Char(' ') +
                                             programFolder() + QStringLiteral("/ZM.help\r\n") +
                                             dataHelp());

    Help::ShowFromMenu(Help::HH_DISPLAY_TOC, Help::kMainWindowContext, QStringLiteral("Main"));
    ASSERT_EQ(m_prompt.messages.size(), 2u);
    EXPECT_EQ(m_prompt.messages[1].icon, MessageIcon::Information);
    EXPECT_EQ(m_prompt.messages[1].text, LoadText(Text::T1111_UnableToDisplayHelp));
    EXPECT_EQ(m_prompt.messages[1].title, QStringLiteral("Main"));

    EXPECT_FALSE(Help::Show(Help::kRouteWizardContext, Help::HH_HELP_CONTEXT));
    ASSERT_EQ(m_prompt.messages.size(), 3u);
    EXPECT_EQ(m_prompt.messages[2].icon, MessageIcon::Critical);
    EXPECT_EQ(m_prompt.messages[2].text, LoadText(Text::T1206_HelpShowNoHelp));
    EXPECT_EQ(Help::Window(), nullptr);
}

TEST_F(HelpTest, HelpNameThatIsNoFolderIsAnInvalidPath)
{
    writeFile(programFolder() + QStringLiteral("/ZM.help"), "<html></html>");
    Help::Init({programFolder(), dataFolder()});
    EXPECT_TRUE(Help::HelpFolder().isEmpty());
    ASSERT_EQ(m_prompt.messages.size(), 1u);
    EXPECT_EQ(m_prompt.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(m_prompt.messages[0].text, LoadText(Text::T1205_HelpInitHelpFile) + QLatin1Char(' ') +
                                             programFolder() + QStringLiteral("/ZM.help"));
}

TEST_F(HelpTest, ContentsOpenAtTheOpeningPageAndFollowThePageShown)
{
    initWithSampleHelp();
    EXPECT_TRUE(Help::Show(0, Help::HH_DISPLAY_TOC));
    HelpWindow &help = window();
    EXPECT_EQ(child<QTabWidget>(help, "tabNavigation")->currentIndex(), HelpWindow::ContentsTab);
    EXPECT_EQ(help.currentPage(), QStringLiteral("start.html"));
    EXPECT_EQ(help.windowTitle(),
              LoadText(Text::T1060_KorvexZelmora) + QLatin1Char(' ') + LoadText(Text::T1052_Help));
    EXPECT_EQ(child<QTabWidget>(help, "tabNavigation")->tabText(HelpWindow::SearchTab),
              LoadText(Text::T1400_Search));
    EXPECT_TRUE(child<QTextBrowser>(help, "brwPage")
                    ->toPlainText()
                    .contains(QStringLiteral("Getting started")));

    // Nested topics, and a click on one opens its page.
    ASSERT_EQ(child<QTreeWidget>(help, "tvContents")->topLevelItemCount(), 2);
    QTreeWidgetItem *ports =
        child<QTreeWidget>(help, "tvContents")->topLevelItem(0)->child(0)->child(0);
    ASSERT_NE(ports, nullptr);
    EXPECT_EQ(ports->text(0), QStringLiteral("Ports and adapters"));
    child<QTreeWidget>(help, "tvContents")->setCurrentItem(ports);
    EXPECT_EQ(help.currentPage(), QStringLiteral("ports.html"));

    // The contents mark the topic of the page shown, however it was reached.
    EXPECT_TRUE(child<QPushButton>(help, "cmdBack")->isEnabled());
    QTest::mouseClick(child<QPushButton>(help, "cmdBack"), Qt::LeftButton);
    EXPECT_EQ(help.currentPage(), QStringLiteral("start.html"));
    EXPECT_EQ(child<QTreeWidget>(help, "tvContents")->currentItem(),
              child<QTreeWidget>(help, "tvContents")->topLevelItem(0));
    QTest::mouseClick(child<QPushButton>(help, "cmdForward"), Qt::LeftButton);
    EXPECT_EQ(help.currentPage(), QStringLiteral("ports.html"));
    EXPECT_FALSE(child<QPushButton>(help, "cmdForward")->isEnabled());
}

TEST_F(HelpTest, LinksLeadFromPageToPageAndBackAgain)
{
    initWithSampleHelp();
    ASSERT_TRUE(Help::Show(Help::kMainWindowContext, Help::HH_HELP_CONTEXT));
    HelpWindow &help = window();
    ASSERT_EQ(help.currentPage(), QStringLiteral("start.html"));
    // Tab moves to the page's link, Enter follows it, as a user without a mouse does.
    child<QTextBrowser>(help, "brwPage")->setFocus();
    QTest::keyClick(child<QTextBrowser>(help, "brwPage"), Qt::Key_Tab);
    QTest::keyClick(child<QTextBrowser>(help, "brwPage"), Qt::Key_Return);
    EXPECT_EQ(help.currentPage(), QStringLiteral("send.html"));
    QTest::keyClick(child<QTextBrowser>(help, "brwPage"), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(help.currentPage(), QStringLiteral("start.html"));
}

// A hand-edited page may link any file: a link that leads out of the help folder shows that the
// help has no such page, never the file.
TEST_F(HelpTest, LinksOutOfTheHelpFolderAreNotFollowed)
{
    initWithSampleHelp();
    ASSERT_TRUE(Help::Show(Help::kMainWindowContext, Help::HH_HELP_CONTEXT));
    HelpWindow &help = window();
    auto *page = child<QTextBrowser>(help, "brwPage");
    for (const char *link : {"/etc/passwd", "file:///etc/passwd", "../../../../etc/passwd"}) {
        SCOPED_TRACE(link);
        emit page->anchorClicked(QUrl(QLatin1String(link)));
        EXPECT_TRUE(page->toPlainText().startsWith(LoadText(Text::T1407_TheHelpPageCould)))
            << page->toPlainText().toStdString();
        EXPECT_FALSE(page->toPlainText().contains(QLatin1String("root:")));
    }
    emit page->anchorClicked(QUrl(QStringLiteral("send.html")));
    EXPECT_EQ(help.currentPage(), QStringLiteral("send.html"));
}

TEST_F(HelpTest, OneWindowShowsEachTopicAskedForAndComesBackAfterClosing)
{
    initWithSampleHelp();
    Help::ShowFromMenu(Help::HH_DISPLAY_INDEX, Help::kMainWindowContext, QStringLiteral("Main"));
    QPointer<HelpWindow> first = Help::Window();
    ASSERT_TRUE(first);
    EXPECT_EQ(child<QTabWidget>(window(), "tabNavigation")->currentIndex(), HelpWindow::IndexTab);
    EXPECT_EQ(first->currentPage(), QStringLiteral("start.html"));

    EXPECT_TRUE(Help::Show(Help::kRouteWizardContext, Help::HH_HELP_CONTEXT));
    EXPECT_EQ(Help::Window(), first.data()) << "a second request uses the same window";
    EXPECT_EQ(first->currentPage(), QStringLiteral("send.html"));
    EXPECT_EQ(child<QTabWidget>(first, "tabNavigation")->currentIndex(), HelpWindow::IndexTab);
    int helpWindows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        helpWindows += qobject_cast<HelpWindow *>(widget) != nullptr;
    EXPECT_EQ(helpWindows, 1);

    // A context number the help has no page for says so in the window.
    EXPECT_FALSE(Help::Show(2, Help::HH_HELP_CONTEXT));
    EXPECT_TRUE(child<QTextBrowser>(first, "brwPage")
                    ->toPlainText()
                    .startsWith(LoadText(Text::T1407_TheHelpPageCould)));
    EXPECT_TRUE(m_prompt.messages.empty());

    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(Help::Show(Help::kMainWindowContext, Help::HH_HELP_CONTEXT));
    EXPECT_EQ(window().currentPage(), QStringLiteral("start.html"));
}

TEST_F(HelpTest, IndexGoesToTheKeywordTypedAndOpensItsPage)
{
    initWithSampleHelp();
    ASSERT_TRUE(Help::Show(0, Help::HH_DISPLAY_INDEX));
    HelpWindow &help = window();
    ASSERT_EQ(child<QListWidget>(help, "lstIndex")->count(), 5);
    QTest::keyClicks(child<QLineEdit>(help, "txtIndex"), QStringLiteral("by"));
    ASSERT_NE(child<QListWidget>(help, "lstIndex")->currentItem(), nullptr);
    EXPECT_EQ(child<QListWidget>(help, "lstIndex")->currentItem()->text(),
              QStringLiteral("by-id link"));
    QTest::keyClick(child<QLineEdit>(help, "txtIndex"), Qt::Key_Return);
    EXPECT_EQ(help.currentPage(), QStringLiteral("ports.html"));
}

TEST_F(HelpTest, SearchListsThePagesFoundAndMarksTheWordOnThePageOpened)
{
    initWithSampleHelp();
    ASSERT_TRUE(Help::Show(0, Help::HH_DISPLAY_TOC));
    HelpWindow &help = window();
    QApplication::setActiveWindow(&help);
    // Alt+S, the tab's key, leaves the cursor where the words are typed.
    QTest::keyClick(&help, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(child<QTabWidget>(help, "tabNavigation")->currentIndex(), HelpWindow::SearchTab);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(help, "txtSearch"));
    QTest::keyClicks(child<QLineEdit>(help, "txtSearch"), QStringLiteral("Adapter"));
    QTest::mouseClick(child<QPushButton>(help, "cmdSearch"), Qt::LeftButton);
    ASSERT_EQ(child<QListWidget>(help, "lstTopics")->count(), 2);
    EXPECT_EQ(child<QListWidget>(help, "lstTopics")->item(0)->text(),
              QStringLiteral("Ports and adapters"));
    EXPECT_EQ(child<QListWidget>(help, "lstTopics")->item(1)->text(),
              QStringLiteral("Sending a file"));
    child<QListWidget>(help, "lstTopics")->setCurrentRow(1);
    QTest::keyClick(child<QListWidget>(help, "lstTopics"), Qt::Key_Return);
    EXPECT_EQ(help.currentPage(), QStringLiteral("send.html"));
    EXPECT_EQ(child<QTextBrowser>(help, "brwPage")->textCursor().selectedText(),
              QStringLiteral("adapter"));

    help.search(QStringLiteral("adapter receive"));
    ASSERT_EQ(child<QListWidget>(help, "lstTopics")->count(), 1);
    EXPECT_EQ(child<QListWidget>(help, "lstTopics")->item(0)->text(),
              LoadText(Text::T1406_NoTopicHoldsAll));
    QTest::keyClick(child<QListWidget>(help, "lstTopics"), Qt::Key_Return);
    EXPECT_EQ(help.currentPage(), QStringLiteral("send.html")) << "the note opens nothing";
}

// A modal window blocks every other window of the program; the help it asks for must still
// take clicks, or the user could not read past the first screen.
TEST_F(HelpTest, HelpAskedForFromAModalWindowIsNotBlockedByIt)
{
    initWithSampleHelp();
    QDialog modal;
    bool forwardWorked = false;
    QTimer::singleShot(0, &modal, [&] {
        ASSERT_TRUE(Help::Show(Help::kRouteWizardContext, Help::HH_HELP_CONTEXT));
        HelpWindow &help = window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        help.showPage(QStringLiteral("ports.html"));
        QTest::mouseClick(child<QPushButton>(help, "cmdBack"), Qt::LeftButton); // back to send.html
        // Through the window system, where a blocked window loses the click.
        QWindow *handle = help.windowHandle();
        const QPoint at =
            child<QPushButton>(help, "cmdForward")
                ->mapTo(&help, child<QPushButton>(help, "cmdForward")->rect().center());
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
        forwardWorked = help.currentPage() == QStringLiteral("ports.html");
        modal.accept();
    });
    modal.exec();
    EXPECT_TRUE(forwardWorked);
}

} // namespace
