#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <vector>

// The keyed pictures of the tree and the list: the tree's drive and folder images, then one
// picture per file icon key. Grows while the program runs and never forgets a key, so a folder
// of many files of one type fetches that type's icon once.
class IconStore
{
public:
    IconStore();

    // The index of the picture stored under key, or -1.
    int indexOf(const QString &key) const;
    // Stores the picture under key unless the key is taken; the first picture of a key stays.
    int add(const QString &key, const QIcon &icon);
    QIcon icon(int index) const;
    QIcon icon(const QString &key) const;
    int count() const { return static_cast<int>(m_icons.size()); }

    static QString genericFileKey() { return QStringLiteral("genericfile"); }

private:
    QHash<QString, int> m_indexes;
    std::vector<QIcon> m_icons;
};
