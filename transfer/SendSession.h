#pragma once

#include "transfer/TransferSession.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

// Sending one file: the announce byte, then the file's bytes as fast as the port's queue and
// the line's rate allow (64 bytes ahead, 1 in compatibility mode), until the analyzer's end or
// abort byte. What else the analyzer says goes to the error log, shown at the end.
class SendSession : public TransferSession
{
    Q_OBJECT

public:
    explicit SendSession(TransferLine &line);

    // Starts sending the file, while no transfer runs; true when the announce byte went out.
    bool TxStart(const QString &path);
    // Tops up the port's queue; runs on TransmitReady and on the pump's tick.
    void pumpSend();
    void onIncoming() override;
    void abort() override;

protected:
    void finish() override;
    bool take(QByteArray &bytes) override;

private:
    void onPumpTick();
    bool allQueued() const;
    void queueFileBytes();
    qint64 lineCarried() const;
    void countDelivered();
    void dropQueued(qint64 bytes);
    bool TxEnd();

    QTimer m_tmrComms;      // the pump's tick, while the port holds nothing to tell of its room
    QByteArray m_readAhead; // the block of the file being sent, read ahead
    qsizetype m_readAheadPos = 0; // how much of it is queued
    qint64 m_queued = 0;          // bytes of the file handed to the port
    QByteArray m_inFlight;        // the last of them, not yet counted as delivered
    QElapsedTimer m_sendClock;    // since the announce byte went out; invalid once it ended
};
