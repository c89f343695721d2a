// The help the build puts beside the program: found there, and every topic, keyword and link
// in it leads to one of its pages.
#include "help/Help.h"
#include "help/HelpBook.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString kProgramFolder = QStringLiteral(KZ_PROGRAM_DIR);
const QString kHelpFolder = kProgramFolder + QStringLiteral("/ZM.help");

bool isPage(const QString &page)
{
    return QFileInfo(QDir(kHelpFolder).filePath(page)).isFile();
}

TEST(BuiltHelp, IsFoundBesideTheProgramWithoutAMessage)
{
    ScriptedPrompt prompt;
    Help::Init(Help::HelpFolders(kProgramFolder));
    EXPECT_EQ(Help::HelpFolder(), kHelpFolder);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST(BuiltHelp, ContextsContentsAndIndexLeadToItsPages)
{
    const HelpBook book(kHelpFolder);
    EXPECT_EQ(book.contextPage(Help::kMainWindowContext), QStringLiteral("main-window.html"));
    EXPECT_EQ(book.contextPage(Help::kRouteWizardContext), QStringLiteral("route-wizard.html"));
    EXPECT_EQ(book.firstPage(), QStringLiteral("intro.html"));

    ASSERT_FALSE(book.contents().isEmpty());
    ASSERT_FALSE(book.index().isEmpty());
    QSet<QString> listed;
    for (const HelpTopic &topic : book.contents()) {
        EXPECT_TRUE(isPage(topic.page)) << qPrintable(topic.page);
        listed << topic.page;
    }
    for (const HelpKeyword &entry : book.index())
        EXPECT_TRUE(isPage(entry.page))
            << qPrintable(entry.keyword + QStringLiteral(" -> ") + entry.page);
    for (const QString &page : QDir(kHelpFolder).entryList({QStringLiteral("*.html")}))
        EXPECT_TRUE(listed.contains(page)) << qPrintable(page) << " is in no contents topic";
}

// A user looking for how to change a saved template finds the page by the index and by search.
TEST(BuiltHelp, OpeningASavedRouteTemplateIsInTheIndexAndFoundBySearch)
{
    const HelpBook book(kHelpFolder);
    const int entry = book.indexEntryFor(QStringLiteral("open a route"));
    ASSERT_GE(entry, 0);
    EXPECT_EQ(book.index().at(entry).page, QStringLiteral("route-open.html"));
    const QList<HelpFound> found = book.search(QStringLiteral("open saved route template"));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.first().page, QStringLiteral("route-open.html"));
    EXPECT_EQ(found.first().title, QStringLiteral("Opening a saved route template"));
}

// What a technician looks for after an unplugged adapter or to find an old transfer: the index
// and search lead to the pages that tell it.
TEST(BuiltHelp, TheAdapterAndTheHistoryAreInTheIndexAndFoundBySearch)
{
    const HelpBook book(kHelpFolder);
    const struct
    {
        const char *keyword;
        const char *search;
        const char *page;
    } cases[] = {
        {"adapter unplugged", "unplugged adapter plug in again", "adapter.html"},
        {"by-id offer", "adapter just plugged in", "adapter.html"},
        {"Transfer History", "history matches changed missing", "history.html"},
        {"transfers.log", "record file tabs", "history.html"},
    };
    for (const auto &[keyword, search, page] : cases) {
        const int entry = book.indexEntryFor(QLatin1String(keyword));
        ASSERT_GE(entry, 0) << keyword;
        EXPECT_EQ(book.index().at(entry).page, QLatin1String(page)) << keyword;
        const QList<HelpFound> found = book.search(QLatin1String(search));
        ASSERT_FALSE(found.isEmpty()) << search;
        EXPECT_EQ(found.first().page, QLatin1String(page)) << search;
    }
}

TEST(BuiltHelp, EveryLinkOfAPageLeadsToAFileOfTheHelp)
{
    const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    for (const QString &page : QDir(kHelpFolder).entryList({QStringLiteral("*.html")})) {
        QFile file(QDir(kHelpFolder).filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(page);
        const QString html = QString::fromLatin1(file.readAll());
        for (const QRegularExpressionMatch &match : link.globalMatch(html)) {
            const QString target = match.captured(1).section(QLatin1Char('#'), 0, 0);
            if (target.isEmpty() || target.contains(QLatin1Char(':')))
                continue; // within the page, or on the web
            EXPECT_TRUE(isPage(target)) << qPrintable(page) << " links to " << qPrintable(target);
        }
    }
}

} // namespace
