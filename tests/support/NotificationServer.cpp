#include "NotificationServer.h"

#include <QDBusConnectionInterface>
#include <QFile>
#include <QTest>

namespace {

// A session bus that lets every client talk to every other and has no service folders.
constexpr char kConfig[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

int s_connections = 0;

} // namespace

NotificationServer::NotificationServer()
{
    const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QString::fromLatin1(kConfig).arg(m_folder.path()).toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write ") + config;
        return;
    }
    file.close();
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                    QStringLiteral("--config-file=") + config});
    if (!m_daemon.waitForStarted(10000)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        m_error = QStringLiteral("dbus-daemon gave no address");
    const int number = ++s_connections;
    m_serverName = QStringLiteral("kz-notification-server-%1").arg(number);
    m_clientName = QStringLiteral("kz-notification-client-%1").arg(number);
}

NotificationServer::~NotificationServer()
{
    QDBusConnection::disconnectFromBus(m_serverName);
    QDBusConnection::disconnectFromBus(m_clientName);
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

bool NotificationServer::serve()
{
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, m_serverName);
    return bus.isConnected() &&
           bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                              QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

QDBusConnection NotificationServer::clientConnection() const
{
    return QDBusConnection::connectToBus(m_address, m_clientName);
}

bool NotificationServer::waitForNotices(std::size_t count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return notices.size() >= count; }, timeoutMs);
}

uint NotificationServer::Notify(const QString &program, uint /*replacesId*/,
                                const QString & /*icon*/, const QString &summary,
                                const QString &body, const QStringList & /*actions*/,
                                const QVariantMap & /*hints*/, int /*timeoutMs*/)
{
    notices.push_back({program, summary, body});
    return static_cast<uint>(notices.size());
}

QStringList NotificationServer::GetCapabilities() const
{
    return {QStringLiteral("body")};
}
