#pragma once

#include "transfer/TransferRecord.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class TransferController;

// Tells the desktop when a transfer ends, for the technician who watches the analyzer and not
// the PC: one notification through the desktop's notification service on the session bus,
// naming the kind of data or the file, the bytes, how it ended and, for a receive, where its data
// waits. A receive is told when its data is complete, while its Save dialog is up. Where no
// notification service runs, or no session bus, nothing is shown and nothing is asked.
class TransferNotifier : public QObject
{
    Q_OBJECT

public:
    explicit TransferNotifier(TransferController *controller,
                              const QDBusConnection &bus = QDBusConnection::sessionBus(),
                              QObject *parent = nullptr);

    static QString summary(const TransferRecordEntry &entry);
    static QString body(const TransferRecordEntry &entry);

private:
    void transferRecorded(const TransferRecordEntry &entry);

    QDBusConnection m_bus;
};
