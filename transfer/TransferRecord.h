#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One transfer as the record keeps it.
struct TransferRecordEntry
{
    QDateTime when;    // when it ended, local time with its offset from UTC
    QString model;     // the analyzer's display name
    QString direction; // "receive" or "send"
    QString kind;      // the kind of data received; "" for a send
    int port = 0;      // the COM number
    QString device;    // the device that COM number stood for
    QString file;      // the file saved or sent; for a receive not saved, where its data is
    qint64 bytes = 0;
    QByteArray sha256; // of those bytes, in hexadecimal
    QString ending;    // "complete", "aborted at the PC", "aborted by the analyzer", ...
};

// The record of every transfer: one line per transfer in a text file, appended and never
// rewritten. Each line goes to the file in one write to a file opened for appending, so a line
// is never torn by another, and a line that did not fit whole (a full disk) is taken back.
// Fields are separated by tabs; a field's "%", tab, carriage return and line feed are written as
// %25, %09, %0D and %0A, and paths keep their exact bytes.
class TransferRecord
{
public:
    explicit TransferRecord(const QString &path = defaultPath());

    // $XDG_DATA_HOME/Korvex/transfers.log
    static QString defaultPath();
    QString path() const { return m_path; }

    // Appends the entry's line; false with the reason when it could not be written whole.
    bool append(const TransferRecordEntry &entry, QString *error) const;
    // Every entry, oldest first; a line that does not parse is left out.
    QList<TransferRecordEntry> read() const;

    static QByteArray line(const TransferRecordEntry &entry);
    static std::optional<TransferRecordEntry> parse(const QByteArray &line);

private:
    QString m_path;
};
