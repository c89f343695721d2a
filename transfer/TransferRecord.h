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
    QString file;      // the file sent, received into or saved
    qint64 bytes = 0;
    QByteArray sha256; // of those bytes, in hexadecimal
    QString ending;    // "complete", "aborted at the PC", "aborted by the analyzer", ...
    // Only on the line of a save: the temporary file the data was saved from, which the
    // receive's own line names.
    QString savedFrom;
};

// The record of every transfer: one line per transfer in a text file, appended and never
// rewritten. A receive's line is written as soon as its data is complete and names the temporary
// file that holds it; once the data is saved, a second line names the saved file and, in an
// eleventh field, the temporary file it came from. Each line goes to the file in one write to a
// file opened for appending, so a line is never torn by another, and a line that did not fit whole
// (a full disk) is taken back. Fields are separated by tabs; a field's "%", tab, carriage return
// and line feed are written as %25, %09, %0D and %0A, and paths keep their exact bytes.
class TransferRecord
{
public:
    explicit TransferRecord(const QString &path = defaultPath());

    // $XDG_DATA_HOME/Korvex/transfers.log
    static QString defaultPath();
    QString path() const { return m_path; }

    // Appends the entry's line; false with the reason when it could not be written whole.
    bool append(const TransferRecordEntry &entry, QString *error) const;
    // Every transfer, oldest first: a receive whose data was saved is one entry, with the time
    // and ending of its receive and the saved file. A line that does not parse is left out.
    QList<TransferRecordEntry> read() const;

    static QByteArray line(const TransferRecordEntry &entry);
    static std::optional<TransferRecordEntry> parse(const QByteArray &line);

private:
    QString m_path;
};
