#include "HelpFixture.h"

#include "help/HelpBook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList pagesOf(const QList<HelpFound> &found)
{
    QStringList pages;
    for (const HelpFound &page : found)
        pages << page.page;
    return pages;
}

TEST(HelpBook, ReadsTheListsLeavingOutWhatDoesNotRead)
{
    QTemporaryDir folder;
    writeSampleHelp(folder.path());
    const HelpBook book(folder.path());

    const QList<HelpTopic> &contents = book.contents();
    ASSERT_EQ(contents.size(), 4);
    const struct
    {
        const char *title;
        const char *page;
        int level;
    } topics[] = {
        {"Getting started", "start.html", 0},
        {"Sending a file", "send.html", 1},
        {"Ports and adapters", "ports.html", 2}, // indented deeper still: one level down
        {"Receiving", "receive.html", 0},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(contents[i].title, QLatin1String(topics[i].title)) << i;
        EXPECT_EQ(contents[i].page, QString::fromUtf8(topics[i].page)) << i;
        EXPECT_EQ(contents[i].level, topics[i].level) << i;
    }
    EXPECT_EQ(book.firstPage(), QStringLiteral("start.html"));

    QStringList keywords;
    for (const HelpKeyword &entry : book.index())
        keywords << entry.keyword;
    EXPECT_EQ(keywords, (QStringList{"abort", "Baud rate", "by-id link", "dialout group", "Port"}))
        << "sorted whatever the case; the line without a keyword is left out";

    EXPECT_EQ(book.contextPage(1), QStringLiteral("start.html"));
    EXPECT_EQ(book.contextPage(4), QStringLiteral("send.html"));
    EXPECT_EQ(book.contextPage(2), QString()) << "a context with no page";
    EXPECT_EQ(book.contextPage(7), QString());
}

// A hand-edited list may name any file: only pages inside the help folder are taken.
TEST(HelpBook, LeavesOutPagesOutsideItsFolder)
{
    QTemporaryDir top;
    const QString folder = top.filePath(QStringLiteral("help"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    writeFile(top.filePath(QStringLiteral("outside.html")), "<p>not help</p>");
    writeFile(folder + QStringLiteral("/sub/inside.html"), "<p>help</p>");
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), folder + QStringLiteral("/link.html")));
    const QByteArray outside[] = {"/etc/passwd", "../outside.html", "sub/../../outside.html",
                                  "link.html", ".."};
    QByteArray contents = "sub/inside.html Inside\n";
    QByteArray index = "sub/inside.html inside\n";
    QByteArray contexts = "1 sub/inside.html\n";
    int context = 2;
    for (const QByteArray &page : outside) {
        contents += page + " Outside\n";
        index += page + " outside\n";
        contexts += QByteArray::number(context++) + ' ' + page + '\n';
    }
    writeFile(folder + QStringLiteral("/contents.txt"), contents);
    writeFile(folder + QStringLiteral("/index.txt"), index);
    writeFile(folder + QStringLiteral("/contexts.txt"), contexts);

    const HelpBook book(folder);
    ASSERT_EQ(book.contents().size(), 1);
    EXPECT_EQ(book.contents()[0].page, QStringLiteral("sub/inside.html"));
    ASSERT_EQ(book.index().size(), 1);
    EXPECT_EQ(book.index()[0].page, QStringLiteral("sub/inside.html"));
    EXPECT_EQ(book.contextPage(1), QStringLiteral("sub/inside.html"));
    for (int i = 2; i < context; ++i)
        EXPECT_EQ(book.contextPage(i), QString()) << outside[i - 2].constData();
    for (const QByteArray &page : outside)
        EXPECT_EQ(book.pagePath(QString::fromUtf8(page)), QString()) << page.constData();
    EXPECT_EQ(book.pagePath(QStringLiteral("sub/inside.html")),
              folder + QStringLiteral("/sub/inside.html"));
}

TEST(HelpBook, WithoutListsOpensWithTheFirstPage)
{
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("b.html")), "<p>b</p>");
    writeFile(folder.filePath(QStringLiteral("a.html")), "<title> Alpha </title><p>a</p>");
    const HelpBook book(folder.path());
    EXPECT_TRUE(book.contents().isEmpty());
    EXPECT_TRUE(book.index().isEmpty());
    EXPECT_EQ(book.firstPage(), QStringLiteral("a.html"));
    EXPECT_EQ(book.pageTitle(QStringLiteral("a.html")), QStringLiteral("Alpha"));
    EXPECT_EQ(book.pageTitle(QStringLiteral("b.html")), QStringLiteral("b.html"));
}

TEST(HelpBook, IndexStandsAtTheFirstKeywordForWhatIsTyped)
{
    QTemporaryDir folder;
    writeSampleHelp(folder.path());
    const HelpBook book(folder.path());
    const struct
    {
        const char *typed;
        int entry;
    } cases[] = {
        {"", 0}, {"b", 1}, {"BY", 2}, {"ba", 1}, {"bz", 3}, {"  port", 4}, {"q", -1},
    };
    for (const auto &test : cases)
        EXPECT_EQ(book.indexEntryFor(QString::fromUtf8(test.typed)), test.entry) << test.typed;
}

TEST(HelpBook, SearchFindsThePagesHoldingEveryWordMostHitsFirst)
{
    QTemporaryDir folder;
    writeSampleHelp(folder.path());
    const HelpBook book(folder.path());
    const struct
    {
        const char *words;
        QStringList pages;
    } cases[] = {
        {"adapter", {"ports.html", "send.html"}}, // three hits, then one
        {"ADAPTER  Port", {"ports.html", "send.html"}},
        {"adapter receive", {}},
        {"größe", {"receive.html"}}, // a Latin-1 page, read in its own character set
        {"ÄRGER", {"receive.html"}}, // &Auml; in the page, found whatever the case
        {"stylesheet", {}},          // markup is not text
        {"hidden", {"extra.html"}},  // a page outside the contents is searched too
        {"   ", {}},
    };
    for (const auto &test : cases)
        EXPECT_EQ(pagesOf(book.search(QString::fromUtf8(test.words))), test.pages) << test.words;

    const QList<HelpFound> found = book.search(QStringLiteral("hidden"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].title, QStringLiteral("Extra page")) << "its own title";
    EXPECT_EQ(book.search(QStringLiteral("adapter"))[0].title,
              QStringLiteral("Ports and adapters"));
}

} // namespace
