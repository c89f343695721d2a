#include "HelpBook.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>

#include <algorithm>

namespace {

// The lines of one of the lists that hold an entry, with their leading blanks; none when the
// list is missing. The lists are UTF-8.
QStringList entryLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString entry = line.trimmed();
        if (!entry.isEmpty() && !entry.startsWith(QLatin1Char('#')))
            lines << QString(line).remove(QLatin1Char('\r'));
    }
    return lines;
}

// "<first> <rest>": the first word and the trimmed rest, or nothing when either is missing.
bool splitEntry(const QString &line, QString &first, QString &rest)
{
    const QString entry = line.trimmed();
    const qsizetype blank = entry.indexOf(QLatin1Char(' '));
    if (blank <= 0)
        return false;
    first = entry.left(blank);
    rest = entry.mid(blank + 1).trimmed();
    return !rest.isEmpty();
}

// Whether a page named in a list lies inside the folder: named relative to it, with no way up
// out of it, and no link inside that leads elsewhere. A hand-edited list must not make the help
// window show /etc/passwd or a file of another folder.
bool liesInside(const QString &folder, const QString &page)
{
    if (page.isEmpty() || QDir::isAbsolutePath(page) || page.contains(QChar(0)))
        return false;
    const QString cleaned = QDir::cleanPath(page);
    if (cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../")))
        return false;
    const QString target = QFileInfo(QDir(folder).filePath(cleaned)).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return target.isEmpty() || target.startsWith(root + QLatin1Char('/'));
}

int leadingBlanks(const QString &line)
{
    int blanks = 0;
    while (blanks < line.size() && line.at(blanks) == QLatin1Char(' '))
        ++blanks;
    return blanks;
}

} // namespace

HelpBook::HelpBook(const QString &folder) : m_folder(folder)
{
    readContents();
    readIndex();
    readContexts();
}

void HelpBook::readContents()
{
    // A topic is at most one level below the one above it, however far it is indented.
    int level = -1;
    for (const QString &line : entryLines(pagePath(QLatin1String(kContentsFile)))) {
        HelpTopic topic;
        if (!splitEntry(line, topic.page, topic.title) || !liesInside(m_folder, topic.page))
            continue;
        level = std::min(leadingBlanks(line) / 2, level + 1);
        topic.level = level;
        m_contents << topic;
    }
}

void HelpBook::readIndex()
{
    for (const QString &line : entryLines(pagePath(QLatin1String(kIndexFile)))) {
        HelpKeyword entry;
        if (splitEntry(line, entry.page, entry.keyword) && liesInside(m_folder, entry.page))
            m_index << entry;
    }
    std::stable_sort(m_index.begin(), m_index.end(), [](const auto &a, const auto &b) {
        return a.keyword.compare(b.keyword, Qt::CaseInsensitive) < 0;
    });
}

void HelpBook::readContexts()
{
    for (const QString &line : entryLines(pagePath(QLatin1String(kContextsFile)))) {
        QString number;
        QString page;
        if (!splitEntry(line, number, page) || !liesInside(m_folder, page))
            continue;
        bool isNumber = false;
        const int context = number.toInt(&isNumber);
        if (isNumber)
            m_contexts.insert(context, page);
    }
}

QString HelpBook::firstPage() const
{
    if (!m_contents.isEmpty())
        return m_contents.first().page;
    return pages().isEmpty() ? QString() : pages().first().name;
}

QString HelpBook::contextPage(int context) const
{
    return m_contexts.value(context);
}

QString HelpBook::pagePath(const QString &page) const
{
    return liesInside(m_folder, page) ? QDir(m_folder).filePath(page) : QString();
}

QString HelpBook::pageTitle(const QString &page) const
{
    for (const HelpTopic &topic : m_contents) {
        if (topic.page == page)
            return topic.title;
    }
    for (const Page &read : pages()) {
        if (read.name == page && !read.title.isEmpty())
            return read.title;
    }
    return page;
}

int HelpBook::indexEntryFor(const QString &typed) const
{
    const QString wanted = typed.trimmed();
    for (qsizetype i = 0; i < m_index.size(); ++i) {
        if (m_index[i].keyword.startsWith(wanted, Qt::CaseInsensitive) ||
            m_index[i].keyword.compare(wanted, Qt::CaseInsensitive) > 0)
            return static_cast<int>(i);
    }
    return -1;
}

QStringList HelpBook::searchWords(const QString &words)
{
    return words.toCaseFolded().split(QRegularExpression(QStringLiteral("\\s+")),
                                      Qt::SkipEmptyParts);
}

QList<HelpFound> HelpBook::search(const QString &words) const
{
    const QStringList wanted = searchWords(words);
    QList<HelpFound> found;
    if (wanted.isEmpty())
        return found;
    for (const Page &page : pages()) {
        int hits = 0;
        for (const QString &word : wanted) {
            const int count = static_cast<int>(page.text.count(word));
            if (count == 0) {
                hits = 0;
                break;
            }
            hits += count;
        }
        if (hits > 0)
            found << HelpFound{page.name, pageTitle(page.name), hits};
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const HelpFound &a, const HelpFound &b) { return a.hits > b.hits; });
    return found;
}

// Every HTML page of the folder, those of the contents first in their order, the others by
// name; each read once, in the character set its own <meta> names.
const QList<HelpBook::Page> &HelpBook::pages() const
{
    if (m_pagesRead)
        return m_pages;
    m_pagesRead = true;
    QStringList names;
    for (const HelpTopic &topic : m_contents) {
        if (!names.contains(topic.page))
            names << topic.page;
    }
    const QStringList files =
        QDir(m_folder).entryList({QStringLiteral("*.html"), QStringLiteral("*.htm")},
                                 QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &file : files) {
        if (!names.contains(file))
            names << file;
    }
    for (const QString &name : names) {
        QFile file(pagePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        QTextDocument document;
        document.setHtml(decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes));
        m_pages << Page{name, document.metaInformation(QTextDocument::DocumentTitle).trimmed(),
                        document.toPlainText().toCaseFolded()};
    }
    return m_pages;
}
