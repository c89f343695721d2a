#pragma once

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>
#include <QStringList>
#include <vector>

class QFileInfo;

namespace platform {

// What the desktop says about a file: its type name and whether it carries an icon of its own.
struct FileType
{
    QString typeName;     // the MIME comment, e.g. "plain text document"; empty when unknown
    QString mimeName;     // e.g. "text/plain"
    bool ownIcon = false; // executables and .desktop launchers: one icon per file
};

// File type names and icons from the MIME database and the icon theme. The type comes from the
// file's name; the content is read only when the name decides nothing. Answers for plain
// extensions are cached, since a folder usually holds many files of few types.
class FileTypes
{
public:
    FileTypes();

    FileType typeOf(const QFileInfo &file);
    // The picture of a file of that type (for a launcher, the icon it names).
    QIcon iconOf(const QFileInfo &file, const FileType &type);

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

    QMimeType mimeTypeOf(const QFileInfo &file);
    bool decidedBySuffix(const QString &lowerName) const;
    const MimeFacts &factsOf(const QMimeType &mime);

    QMimeDatabase m_database;
    std::vector<NamePattern> m_namePatterns;
    QHash<QString, QMimeType> m_bySuffix;
    QHash<QString, MimeFacts> m_facts;
};

// The first of these theme icons that exists, else the fallback.
QIcon firstThemeIcon(const QStringList &names, const QIcon &fallback);

} // namespace platform
