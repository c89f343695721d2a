#include "FileTypes.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

namespace platform {

namespace {

constexpr qint64 kIconFileLimit = 1024 * 1024;

bool isWildcard(QChar c)
{
    return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[');
}

// "*.txt", "*.[1-9]", "*~": whether a name matches depends only on its ending after the last
// dot, so the answer for one name holds for every name with that ending.
bool isSuffixPattern(const QString &pattern)
{
    if (!pattern.startsWith(QLatin1Char('*')))
        return false;
    const QString rest = pattern.mid(1);
    if (rest.contains(QLatin1Char('*')))
        return false;
    return !rest.mid(1).contains(QLatin1Char('.'));
}

// Literal pieces of a pattern, lower-cased, split at its wildcards ("[...]" counts as one).
QStringList literalPieces(const QString &pattern)
{
    QStringList pieces{QString()};
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (!isWildcard(c)) {
            pieces.last() += c.toLower();
            continue;
        }
        if (c == QLatin1Char('[')) {
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i);
            i = close < 0 ? pattern.size() : close;
        }
        pieces << QString();
    }
    return pieces;
}

} // namespace

FileTypes::FileTypes() = default;

// Reading the whole MIME database takes long, so it waits for the first name to type, which a
// folder listing asks off the window's thread.
void FileTypes::loadNamePatterns()
{
    for (const QMimeType &mime : m_database.allMimeTypes()) {
        for (const QString &pattern : mime.globPatterns()) {
            if (isSuffixPattern(pattern)) {
                // "*~" and the like can match a name without a dot.
                if (pattern.size() > 1 && pattern.at(1) != QLatin1Char('.'))
                    m_dotlessSuffixes << literalPieces(pattern).constLast();
                continue;
            }
            QStringList pieces = literalPieces(pattern);
            NamePattern namePattern;
            if (pieces.size() == 1) {
                // A literal name such as "Makefile": head and tail are the whole name.
                namePattern.head = namePattern.tail = pieces.first();
            } else {
                namePattern.head = pieces.takeFirst();
                namePattern.tail = pieces.takeLast();
                pieces.removeAll(QString());
                namePattern.inner = pieces;
            }
            if (!namePattern.head.isEmpty())
                m_patternsByHead[namePattern.head.front()].push_back(namePattern);
            else if (!namePattern.tail.isEmpty())
                m_patternsByTail[namePattern.tail.back()].push_back(namePattern);
            else
                m_patternsAnywhere.push_back(namePattern);
        }
    }
}

bool FileTypes::decidedBySuffix(const QString &lowerName)
{
    std::call_once(m_patternsLoaded, [this] { loadNamePatterns(); });
    const auto matches = [&lowerName](const NamePattern &pattern) {
        if (!lowerName.startsWith(pattern.head) || !lowerName.endsWith(pattern.tail))
            return false;
        for (const QString &piece : pattern.inner) {
            if (!lowerName.contains(piece))
                return false;
        }
        return true;
    };
    const auto anyMatches = [&matches](const std::vector<NamePattern> &patterns) {
        return std::any_of(patterns.begin(), patterns.end(), matches);
    };
    const auto byHead = m_patternsByHead.constFind(lowerName.front());
    if (byHead != m_patternsByHead.constEnd() && anyMatches(*byHead))
        return false;
    const auto byTail = m_patternsByTail.constFind(lowerName.back());
    if (byTail != m_patternsByTail.constEnd() && anyMatches(*byTail))
        return false;
    return !anyMatches(m_patternsAnywhere);
}

// A name without a dot that no whole-name pattern and no pattern such as "*~" can match says
// nothing: the database need not be asked, which for a folder of many such names would take as
// long as reading it (the database serves one caller at a time, and a folder's content is typed
// beside its reading).
bool FileTypes::saysNothing(const QString &lowerName)
{
    if (lowerName.isEmpty() || lowerName.contains(QLatin1Char('.')))
        return false;
    // Loads the patterns as well.
    if (!decidedBySuffix(lowerName))
        return false;
    return std::none_of(m_dotlessSuffixes.begin(), m_dotlessSuffixes.end(),
                        [&lowerName](const QString &tail) { return lowerName.endsWith(tail); });
}

std::optional<FileType> FileTypes::typeByName(const QString &name, bool executable)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString lowerName = name.toLower();
    if (dot < 0 && saysNothing(lowerName))
        return std::nullopt;
    const bool cacheable = dot > 0 && dot + 1 < name.size() && decidedBySuffix(lowerName);
    const QString suffix = cacheable ? name.mid(dot + 1) : QString();
    if (cacheable) {
        QMutexLocker lock(&m_mutex);
        // An invalid type in the cache: names with that ending say nothing.
        const auto cached = m_bySuffix.constFind(suffix);
        if (cached != m_bySuffix.constEnd()) {
            // A copy, taken while the lock still guards the cache.
            const QMimeType byName = *cached; // NOLINT(performance-unnecessary-copy-initialization)
            lock.unlock();
            if (!byName.isValid())
                return std::nullopt;
            return typeOf(byName, executable);
        }
    }
    const QList<QMimeType> matches = m_database.mimeTypesForFileName(name);
    const QMimeType byName = matches.isEmpty() ? QMimeType() : matches.first();
    if (cacheable) {
        QMutexLocker lock(&m_mutex);
        m_bySuffix.insert(suffix, byName);
    }
    if (!byName.isValid())
        return std::nullopt;
    return typeOf(byName, executable);
}

FileType FileTypes::typeByContent(const QByteArray &head, bool executable)
{
    return typeOf(m_database.mimeTypeForData(head), executable);
}

QString FileTypes::launcherIconName(const QByteArray &text)
{
    static const QRegularExpression iconLine(QStringLiteral("^Icon\\s*=\\s*(.+?)\\s*$"),
                                             QRegularExpression::MultilineOption);
    return iconLine.match(QString::fromUtf8(text)).captured(1);
}

FileType FileTypes::typeOf(const QMimeType &mime, bool executable)
{
    QMutexLocker lock(&m_mutex);
    auto known = m_facts.constFind(mime.name());
    if (known == m_facts.constEnd()) {
        MimeFacts facts;
        facts.typeName = mime.comment();
        // Some entries carry no comment of their own; their parent type's describes them.
        for (const QString &parent : mime.parentMimeTypes()) {
            if (!facts.typeName.isEmpty())
                break;
            facts.typeName = m_database.mimeTypeForName(parent).comment();
        }
        facts.launcher = mime.inherits(QStringLiteral("application/x-desktop"));
        facts.program = mime.inherits(QStringLiteral("application/x-executable")) ||
                        mime.inherits(QStringLiteral("application/x-pie-executable"));
        known = m_facts.insert(mime.name(), facts);
    }
    FileType type;
    type.mimeName = mime.name();
    type.typeName = known->typeName;
    type.launcher = known->launcher;
    type.ownIcon = known->launcher || (known->program && executable);
    return type;
}

QIcon FileTypes::iconOf(const FileType &type)
{
    // Every program of a folder carries an icon of its own, but most show the same picture:
    // one picture per type and named icon serves them all.
    const QString key = type.mimeName + QLatin1Char('\n') + type.iconName;
    const auto known = m_icons.constFind(key);
    if (known != m_icons.constEnd())
        return *known;
    return *m_icons.insert(key, loadIcon(type));
}

QIcon FileTypes::loadIcon(const FileType &type)
{
    if (type.launcher && !type.iconName.isEmpty()) {
        if (!type.iconName.startsWith(QLatin1Char('/'))) {
            QIcon own = QIcon::fromTheme(type.iconName);
            if (!own.isNull())
                return own;
        } else {
            // A picture file named by the launcher: only a small one, so painting never stalls
            // on it.
            const QFileInfo picture(type.iconName);
            if (picture.isFile() && picture.size() <= kIconFileLimit)
                return QIcon(type.iconName);
        }
    }
    const QMimeType mime = m_database.mimeTypeForName(type.mimeName);
    static QFileIconProvider provider;
    const QIcon themed = firstThemeIcon({mime.iconName(), mime.genericIconName()});
    return themed.isNull() ? provider.icon(QAbstractFileIconProvider::File) : themed;
}

QIcon firstThemeIcon(const QStringList &names)
{
    for (const QString &name : names) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return {};
}

} // namespace platform
