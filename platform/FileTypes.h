#pragma once

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// What the desktop says about a file: its type name and whether it carries an icon of its own.
struct FileType
{
    QString typeName;     // the MIME comment, e.g. "plain text document"; empty when unknown
    QString mimeName;     // e.g. "text/plain"
    bool ownIcon = false; // executables and .desktop launchers: one icon per file
    bool launcher = false;
    QString iconName; // a launcher's own icon: a theme name or a picture's path; "" for none
};

// File type names and icons from the MIME database and the icon theme. The type comes from the
// file's name; the content is read only when the name decides nothing. Answers for plain
// endings are cached, since a folder usually holds many files of few types. The types can be
// asked from any thread (folders are read off the window's thread); icons only on that thread.
class FileTypes
{
public:
    // How much of a file tells its type by content, and how much of a launcher names its icon.
    static constexpr qint64 kContentBytes = 16 * 1024;
    static constexpr qint64 kLauncherBytes = 64 * 1024;

    FileTypes();

    // The type by the name alone, or nothing when the name decides nothing and the first
    // kContentBytes of the file must be read.
    std::optional<FileType> typeByName(const QString &name, bool executable);
    // The type of a file whose name decides nothing, from its first bytes.
    FileType typeByContent(const QByteArray &head, bool executable);
    // The icon that a launcher's text names, "" for none.
    static QString launcherIconName(const QByteArray &text);

    // The picture of a file of that type (for a launcher, the icon it names).
    QIcon iconOf(const FileType &type);

private:
    // A glob pattern whose match depends on more than the part after the name's last dot.
    struct NamePattern
    {
        QString head; // the name starts with it
        QString tail; // the name ends with it
        QStringList inner;
    };

    // What the list needs of a MIME type, worked out once per type.
    struct MimeFacts
    {
        QString typeName;
        bool launcher = false;
        bool program = false;
    };

    void loadNamePatterns();
    bool decidedBySuffix(const QString &lowerName);
    bool saysNothing(const QString &lowerName);
    QIcon loadIcon(const FileType &type);
    FileType typeOf(const QMimeType &mime, bool executable);

    QMimeDatabase m_database;
    // The whole-name patterns, by the first letter of their head, and those whose head is
    // empty by the last letter of their tail, so a name is checked against a handful only.
    QHash<QChar, std::vector<NamePattern>> m_patternsByHead;
    QHash<QChar, std::vector<NamePattern>> m_patternsByTail;
    std::vector<NamePattern> m_patternsAnywhere;
    // The literal endings of the ending patterns that need no dot, such as "*~".
    QStringList m_dotlessSuffixes;
    std::once_flag m_patternsLoaded;
    QMutex m_mutex; // guards the two caches
    QHash<QString, QMimeType> m_bySuffix;
    QHash<QString, MimeFacts> m_facts;
    QHash<QString, QIcon> m_icons; // on the window's thread only
};

// The first of these theme icons that exists, else a null icon: the caller's fallback is made
// only when it is needed (a style's standard icons take a while to load).
QIcon firstThemeIcon(const QStringList &names);

} // namespace platform
