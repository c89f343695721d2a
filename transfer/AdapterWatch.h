#pragma once

#include "platform/SerialDevices.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

// Serial adapters plugged in and out while the program runs. It watches the device folder and
// its serial/by-id folder, and after each change says in one line per adapter what came or
// went. udev makes a USB adapter's device first and its by-id link a moment later (later still
// on a loaded machine): a new device without a link is looked at again until its link is there,
// or for a second (longer while udev is still at work on it), before it is told of or offered. When
// the selected analyzer's COM number stands for a device that is missing and exactly one adapter
// has just come, it offers that adapter for the COM number; accepting stores its by-id link in the
// "Ports" settings. Nothing is offered while a transfer runs: a line lost to an unplugged adapter
// is the transfer's to report.
class AdapterWatch : public QObject
{
    Q_OBJECT

public:
    explicit AdapterWatch(const QString &deviceFolder = platform::deviceFolder(),
                          QObject *parent = nullptr);

    // Maps the offered adapter to the COM number it was offered for and saves the settings.
    void acceptOffer();
    void dismissOffer();
    bool offering() const { return m_offeredPort > 0; }

    // What is plugged in at the start, the ground for what comes and goes later. Asking the
    // system for its serial ports takes several milliseconds: the main window does it once it
    // is up. A change seen before then is taken as that first look.
    void lookAtStart();

    // Looks at the folders now instead of waiting for the change to settle.
    void rescan();

    // The clock the wait for a by-id link is timed by, in milliseconds; tests set their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void statusLine(const QString &text);
    void offered(const QString &question);
    void offerClosed();
    // A COM number now stands for another device.
    void portsChanged();

private:
    void watchFolders();
    bool waitForLinks(const QList<platform::SerialDevice> &now);
    void offerFor(const platform::SerialDevice &adapter);

    QString m_folder;
    QFileSystemWatcher m_watcher;
    QTimer m_settle; // udev makes the device, then its links: one look once all is there
    std::function<qint64()> m_clock;
    QHash<QString, qint64> m_unlinkedSince; // new devices without a by-id link, since when
    QList<platform::SerialDevice> m_adapters;
    bool m_scanned = false; // m_adapters holds what was there at the start
    int m_offeredPort = 0;
    QString m_offeredDevice;
};
