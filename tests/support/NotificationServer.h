#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

// A private session bus (dbus-daemon with a configuration of its own, which starts no service
// installed on the machine) and, when asked, a stand-in for the desktop's notification service
// on it, which keeps every notification it is sent.
class NotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice
    {
        QString program;
        QString summary;
        QString body;
    };

    NotificationServer();
    ~NotificationServer() override;

    // False when dbus-daemon did not start; error() says why.
    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // Takes the service's name on the bus and answers on it.
    bool serve();
    // A connection of the program's side to the private bus.
    QDBusConnection clientConnection() const;
    // Waits until that many notifications came; false when they did not.
    bool waitForNotices(std::size_t count, int timeoutMs = 10000) const;

    std::vector<Notice> notices;

public slots:
    uint Notify(const QString &program, uint replacesId, const QString &icon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int timeoutMs);
    QStringList GetCapabilities() const;

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QString m_serverName;
    QString m_clientName;
};
