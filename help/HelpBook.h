#pragma once

#include <QHash>
#include <QList>
#include <QString>

// A topic of the contents: its title, its page and how deep it sits (0 at the top).
struct HelpTopic
{
    QString title;
    QString page;
    int level = 0;
};

// An entry of the index: a keyword and the page it leads to.
struct HelpKeyword
{
    QString keyword;
    QString page;
};

// A page the search found: its page, its title and how often the words occur in it.
struct HelpFound
{
    QString page;
    QString title;
    int hits = 0;
};

// The program's help: a folder of HTML pages with three lists beside them, each a plain text
// file of one entry a line (blank lines and lines starting with '#' are left out):
//
//   contents.txt   "<page> <title>", indented two blanks a level below the topic above it;
//                  the first topic is the page the help opens with
//   index.txt      "<page> <keyword>"
//   contexts.txt   "<number> <page>", the topics the program opens by number
//
// Pages are named relative to the folder. A list that is missing leaves its entries out, as
// does a line that does not read or that names a page outside the folder (an absolute path, a
// way up, a link leading out); the help still opens with what is there.
class HelpBook
{
public:
    explicit HelpBook(const QString &folder);

    static constexpr const char *kContentsFile = "contents.txt";
    static constexpr const char *kIndexFile = "index.txt";
    static constexpr const char *kContextsFile = "contexts.txt";

    QString folder() const { return m_folder; }
    const QList<HelpTopic> &contents() const { return m_contents; }
    // Sorted by keyword, whatever the case.
    const QList<HelpKeyword> &index() const { return m_index; }

    // The page the help opens with: the first topic of the contents, else the first page.
    QString firstPage() const;
    // The page of that context number, or empty when the help has none.
    QString contextPage(int context) const;
    // The page's full path; "" for a page outside the folder.
    QString pagePath(const QString &page) const;
    // The page's title in the contents, else in its own <title>, else its name.
    QString pageTitle(const QString &page) const;

    // Where the index stands for what the user typed: the first keyword that begins with it,
    // else the first that sorts after it, whatever the case; -1 when no keyword does.
    int indexEntryFor(const QString &typed) const;

    // The pages that hold every one of the words, whatever their case, the most hits first,
    // then in the order of the contents. Empty for no words.
    QList<HelpFound> search(const QString &words) const;

    // The words of a search, as search() matches them.
    static QStringList searchWords(const QString &words);

private:
    struct Page
    {
        QString name;
        QString title;
        QString text; // case-folded plain text
    };

    void readContents();
    void readIndex();
    void readContexts();
    const QList<Page> &pages() const;

    QString m_folder;
    QList<HelpTopic> m_contents;
    QList<HelpKeyword> m_index;
    QHash<int, QString> m_contexts;
    mutable QList<Page> m_pages; // read at the first search
    mutable bool m_pagesRead = false;
};
