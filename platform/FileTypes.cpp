#include "FileTypes.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {

constexpr qint64 kLauncherReadLimit = 64 * 1024;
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

QString launcherIconName(const QFileInfo &file)
{
    QFile launcher(file.filePath());
    if (!launcher.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(launcher.read(kLauncherReadLimit));
    static const QRegularExpression iconLine(QStringLiteral("^Icon\\s*=\\s*(.+?)\\s*$"),
                                             QRegularExpression::MultilineOption);
    return iconLine.match(text).captured(1);
}

QIcon launcherIcon(const QFileInfo &file)
{
    const QString name = launcherIconName(file);
    if (name.isEmpty())
        return {};
    if (!name.startsWith(QLatin1Char('/')))
        return QIcon::fromTheme(name);
    // A picture file named by the launcher: only a small one, so a listing never stalls on it.
    const QFileInfo picture(name);
    if (!picture.isFile() || picture.size() > kIconFileLimit)
        return {};
    return QIcon(name);
}

} // namespace

FileTypes::FileTypes()
{
    for (const QMimeType &mime : m_database.allMimeTypes()) {
        for (const QString &pattern : mime.globPatterns()) {
            if (isSuffixPattern(pattern))
                continue;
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
            m_namePatterns.push_back(namePattern);
        }
    }
}

bool FileTypes::decidedBySuffix(const QString &lowerName) const
{
    for (const NamePattern &pattern : m_namePatterns) {
        if (!lowerName.startsWith(pattern.head) || !lowerName.endsWith(pattern.tail))
            continue;
        bool all = true;
        for (const QString &piece : pattern.inner)
            all = all && lowerName.contains(piece);
        if (all)
            return false;
    }
    return true;
}

QMimeType FileTypes::mimeTypeOf(const QFileInfo &file)
{
    const QString name = file.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool cacheable = dot > 0 && dot + 1 < name.size() && decidedBySuffix(name.toLower());
    const QString suffix = cacheable ? name.mid(dot + 1) : QString();
    // An invalid type in the cache: names with that ending say nothing.
    QMimeType byName;
    const auto cached = cacheable ? m_bySuffix.constFind(suffix) : m_bySuffix.constEnd();
    if (cached != m_bySuffix.constEnd()) {
        byName = *cached;
    } else {
        const QList<QMimeType> matches = m_database.mimeTypesForFileName(name);
        if (!matches.isEmpty())
            byName = matches.first();
        if (cacheable)
            m_bySuffix.insert(suffix, byName);
    }
    if (byName.isValid())
        return byName;
    // The name decides nothing: look at the first bytes.
    return m_database.mimeTypeForFile(file, QMimeDatabase::MatchContent);
}

const FileTypes::MimeFacts &FileTypes::factsOf(const QMimeType &mime)
{
    const auto known = m_facts.constFind(mime.name());
    if (known != m_facts.constEnd())
        return *known;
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
    return *m_facts.insert(mime.name(), facts);
}

FileType FileTypes::typeOf(const QFileInfo &file)
{
    const QMimeType mime = mimeTypeOf(file);
    const MimeFacts &facts = factsOf(mime);
    FileType type;
    type.mimeName = mime.name();
    type.typeName = facts.typeName;
    type.ownIcon = facts.launcher || (facts.program && file.isExecutable());
    return type;
}

QIcon FileTypes::iconOf(const QFileInfo &file, const FileType &type)
{
    if (type.ownIcon && file.fileName().endsWith(QStringLiteral(".desktop"))) {
        QIcon own = launcherIcon(file);
        if (!own.isNull())
            return own;
    }
    const QMimeType mime = m_database.mimeTypeForName(type.mimeName);
    static QFileIconProvider provider;
    return firstThemeIcon({mime.iconName(), mime.genericIconName()}, provider.icon(file));
}

QIcon firstThemeIcon(const QStringList &names, const QIcon &fallback)
{
    for (const QString &name : names) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return fallback;
}

} // namespace platform
