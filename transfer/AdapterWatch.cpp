#include "AdapterWatch.h"

#include "core/Catalogue.h"
#include "core/Config.h"
#include "transfer/TransferState.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kSettleMs = 300;
constexpr qint64 kLinkWaitMs = 1000; // how long a new device waits for its by-id link
// How long while udev is still at work on it: on a loaded machine udev may take seconds.
constexpr qint64 kBusyUdevWaitMs = 10000;
constexpr int kLookAgainMs = 100; // how often it is looked at meanwhile

bool contains(const QList<platform::SerialDevice> &adapters, const platform::SerialDevice &adapter)
{
    return std::any_of(adapters.cbegin(), adapters.cend(),
                       [&](const platform::SerialDevice &a) { return a.node == adapter.node; });
}

} // namespace

AdapterWatch::AdapterWatch(const QString &deviceFolder, QObject *parent)
    : QObject(parent), m_folder(deviceFolder)
{
    m_clock = [clock = std::make_shared<QElapsedTimer>()] {
        if (!clock->isValid())
            clock->start();
        return clock->elapsed();
    };
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &AdapterWatch::rescan);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { m_settle.start(kSettleMs); });
    watchFolders();
}

void AdapterWatch::lookAtStart()
{
    if (!m_scanned)
        m_adapters = platform::serialAdapters(m_folder);
    m_scanned = true;
}

// serial and serial/by-id come with the first USB adapter and go with the last.
void AdapterWatch::watchFolders()
{
    for (const QString &folder : {m_folder, m_folder + QStringLiteral("/serial"),
                                  m_folder + QStringLiteral("/serial/by-id")})
        if (QFileInfo(folder).isDir() && !m_watcher.directories().contains(folder))
            m_watcher.addPath(folder);
}

void AdapterWatch::rescan()
{
    watchFolders();
    const QList<platform::SerialDevice> now = platform::serialAdapters(m_folder);
    if (!m_scanned) {
        m_adapters = now;
        m_scanned = true;
        return;
    }
    if (waitForLinks(now)) {
        m_settle.start(kLookAgainMs);
        return;
    }
    QList<platform::SerialDevice> came;
    for (const platform::SerialDevice &adapter : m_adapters)
        if (!contains(now, adapter))
            emit statusLine(LoadText(Text::T1483_SerialAdapterUnplugged) + QLatin1Char(' ') +
                            describedDevice(adapter));
    for (const platform::SerialDevice &adapter : now) {
        if (contains(m_adapters, adapter))
            continue;
        came << adapter;
        emit statusLine(LoadText(Text::T1482_SerialAdapterPluggedIn) + QLatin1Char(' ') +
                        describedDevice(adapter));
    }
    m_adapters = now;
    if (came.size() == 1 && !Transfer::transferRunning())
        offerFor(came.front());
}

// Whether a device that came has no by-id link yet and may still get one: then nothing is told
// until it has, so the user is offered the name that stays from plug to plug. A second is
// enough for udev on an idle machine; while udev has not finished with the device, its links
// may still come, and it is waited for longer.
bool AdapterWatch::waitForLinks(const QList<platform::SerialDevice> &now)
{
    const qint64 time = m_clock();
    QHash<QString, qint64> unlinked;
    bool waiting = false;
    for (const platform::SerialDevice &adapter : now) {
        if (adapter.stable || contains(m_adapters, adapter))
            continue;
        const qint64 since = m_unlinkedSince.value(adapter.node, time);
        unlinked.insert(adapter.node, since);
        const qint64 waited = time - since;
        waiting = waiting || waited < kLinkWaitMs ||
                  (waited < kBusyUdevWaitMs && platform::udevBusyWith(adapter.node));
    }
    m_unlinkedSince = waiting ? unlinked : QHash<QString, qint64>();
    return waiting;
}

// The selected analyzer's COM number, when the device it stands for is missing.
void AdapterWatch::offerFor(const platform::SerialDevice &adapter)
{
    const auto model = static_cast<std::size_t>(std::clamp(Config::Serial.Analyzer, 0, 1));
    const int port = std::clamp<int>(Config::Serial.Models[model].Port, 1, kComPortCount);
    const QString mapped = Config::Serial.PortDevices[static_cast<std::size_t>(port - 1)];
    if (QFileInfo::exists(mapped))
        return;
    m_offeredPort = port;
    m_offeredDevice = adapter.path;
    emit offered(LoadText(Text::T1484_StandsForWhichIs)
                     .arg(QStringLiteral("COM%1").arg(port),
                          mapped.isEmpty() ? QStringLiteral("\"\"") : mapped,
                          describedDevice(adapter)));
}

void AdapterWatch::acceptOffer()
{
    if (!offering())
        return;
    Config::Serial.PortDevices[static_cast<std::size_t>(m_offeredPort - 1)] = m_offeredDevice;
    Config::SaveSerialSettings();
    dismissOffer();
    emit portsChanged();
}

void AdapterWatch::dismissOffer()
{
    m_offeredPort = 0;
    m_offeredDevice.clear();
    emit offerClosed();
}
