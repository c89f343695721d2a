#pragma once

#include <QDateTime>
#include <QString>

// One entry of the clipboard file list: a path and what the file system said about it when the
// entry was made. The facts are never refreshed afterwards.
class cFileInfo
{
public:
    QString Name() const { return m_name; }
    // Stores the path and reads its size and last-modified time; for a path that names nothing
    // they stay empty (size 0, no date).
    void setName(const QString &path);

    // 64 bits: a file over 2 GiB is an ordinary entry, not a failure.
    qint64 Size() const { return m_size; }
    QDateTime Modified() const { return m_modified; }
    // The text after the last "." anywhere in Name, without the dot; "" without a dot.
    QString Extension() const { return m_extension; }

private:
    QString m_name;
    qint64 m_size = 0;
    QDateTime m_modified;
    QString m_extension;
};
