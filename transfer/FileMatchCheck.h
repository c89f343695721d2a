#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

// Whether files still hold what the transfer record says they held: each file's SHA-256 is
// worked out a block at a time from the event loop, so a window showing the results goes on
// answering however large the files are.
class FileMatchCheck : public QObject
{
    Q_OBJECT

public:
    enum class Match { Matches, Changed, Missing };
    struct Item
    {
        QString path;
        QByteArray sha256;  // hexadecimal, as the record keeps it
        qint64 prefix = -1; // the hash covers only this many first bytes; -1: the whole file
    };

    explicit FileMatchCheck(QObject *parent = nullptr);

    // Checks the items in order from the event loop, dropping a check still running.
    void start(const QList<Item> &items);

signals:
    void checked(int index, FileMatchCheck::Match match);
    void finished();

private:
    void step();
    void next();

    QList<Item> m_items;
    int m_index = -1;
    std::unique_ptr<QFile> m_file;
    qint64 m_left = 0; // bytes still to hash from the file, when only its start counts
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QTimer m_timer;
};
