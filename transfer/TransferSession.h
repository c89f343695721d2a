#pragma once

#include "core/AppError.h"
#include "transfer/TransferLine.h"
#include "transfer/TransferRecord.h"
#include "transfer/TransferState.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QString>
#include <QTimer>

// What a receive and a send do alike over the line: the start (busy pointer, panes off, the
// port opened and cleared, the analyzer given a moment), the bytes that come in read a block at
// a time up to the analyzer's end or abort byte, the end (idle again, the port emptied and
// closed), the line going away, and the transfer's line in the record. ReceiveSession and
// SendSession add their direction.
class TransferSession : public QObject
{
    Q_OBJECT

public:
    // How a transfer ended, for the record and for whoever started it.
    enum class Ending { Complete, AbortedAtPc, AbortedByAnalyzer, TimedOut, LineLost };

    explicit TransferSession(TransferLine &line);

    Ending ending() const { return m_ending; }

    // What came in while this transfer runs.
    virtual void onIncoming() = 0;
    // Aborted at the PC: the analyzer is told and the transfer ends.
    virtual void abort() = 0;
    // The port is already closed: what arrived before is kept and the transfer ends, aborted.
    virtual void onLineLost();
    void Cursor_Normal();

signals:
    void cursorBusy(bool busy);
    void panesEnabled(bool enabled);
    // The transfer has ended and its Save dialog (receive) or error log (send) is done with.
    void transferEnded();
    // The transfer's line for the record, also when the record file could not take it.
    void transferRecorded(const TransferRecordEntry &entry);

protected:
    // The ending of the transfer, after the analyzer's end byte or abort, the time-out, the
    // user's abort or the lost line.
    virtual void finish() = 0;
    // Keeps the bytes of a block that came before an end byte, fillers already dropped; false
    // when they cannot be kept and nothing more is to be read.
    virtual bool take(QByteArray &bytes) = 0;

    void beginStart();
    bool openForTransfer(int pauseMs);
    void startFailed(const AppError &error);
    // The private temporary folder, telling once of a fresh one made in place of the usual.
    QString tempFolder();
    void readIncoming();
    void closeLine();
    void closeFiles();
    void recordTransfer(const QString &direction, const QString &kind, const QString &file,
                        qint64 bytes, const QString &savedFrom = {});

    TransferLine &m_line;
    QCryptographicHash m_hash{QCryptographicHash::Sha256}; // of the bytes moved so far
    Ending m_ending = Ending::Complete;

private:
    void Cursor_Wait();
    void reportOpenFailure();
    static QString endingName(Ending ending);

    QTimer m_tmrCursor;
    bool m_cursorBusy = false; // the busy pointer is showing
};
