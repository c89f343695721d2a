#pragma once

#include "transfer/TransferRecord.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

// Reads the transfer record and checks whether the files still hold what it says they held,
// all on a thread of its own, newest transfer first. The window that shows the results goes on
// answering whatever a line names: a FIFO or a device is never opened, nor read, a file is never
// read beyond the bytes recorded for it, and one that gives nothing for a while (a network folder
// that went away) is left as not answering while the others are checked. Giving the check up
// never waits for the thread: one that is stuck in the system ends when the system lets it.
class FileMatchCheck : public QObject
{
    Q_OBJECT

public:
    enum class Match { Matches, Changed, Missing, NotRegular, NotChecked, NoAnswer };
    struct Item
    {
        QString path;
        QByteArray sha256; // hexadecimal, as the record keeps it
        qint64 bytes = 0;  // what the hash covers: the whole file, or its start
        bool wholeFile = true;
    };
    // Reads up to size bytes from the file descriptor as read(2) does; tests stand in for it.
    using Reader = std::function<qint64(int fd, char *buffer, qint64 size)>;

    explicit FileMatchCheck(int stallMs = 5000, Reader reader = {}, QObject *parent = nullptr);
    ~FileMatchCheck() override;

    // What the record's entry asks to be checked.
    static Item itemFor(const TransferRecordEntry &entry);

    // Reads the record and checks its files, giving up a check still running.
    void start(const TransferRecord &record);

signals:
    // The record's entries a batch at a time, the newest batch first, each in the record's
    // order; index is the place of the batch's first entry in the record.
    void entriesRead(int index, const QList<TransferRecordEntry> &entries);
    // Every entry has been read.
    void recordRead(int count);
    void checked(int index, FileMatchCheck::Match match);
    void finished();

private:
    struct Job;
    using Result = std::pair<int, Match>;

    void startJob(const std::shared_ptr<Job> &job);
    // Hands over what the thread sent, a few pieces a short turn of the event loop, so the
    // window answers between turns.
    void queue(std::function<void()> delivery);
    void deliverNext();
    void watch();
    void take(int job, const QList<Result> &results, bool done);
    static void run(const std::shared_ptr<Job> &job);
    static Match check(const Item &item, Job &job);

    const int m_stallMs;
    Reader m_reader;
    std::shared_ptr<Job> m_job;
    QSet<int> m_noAnswer; // the items left as not answering
    std::deque<std::function<void()>> m_deliveries;
    QTimer m_deliver;
    int m_jobs = 0;
    quint64 m_lastBeat = 0;
    QElapsedTimer m_sinceBeat; // since the running job last showed that it moves
    QTimer m_watch;
};
