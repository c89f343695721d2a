// How long the user waits from starting the program to its main window on the screen, with the
// start-up folder beside a folder of 100 000 files. Beside it, in the same runs and taking turns
// with it: a minimal Qt Widgets program with a tree and a list, and pcmanfm-qt where it is
// installed. Each program runs ten times on an X server of the bench's own (Xvfb); the figures
// are the medians, from starting the process to its main window mapped. KZ_STARTUP_BASELINE may
// name another build of the program, one from before a change, to take turns with the others.
#include "BenchFolders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>

namespace {

constexpr int kRuns = 10;
constexpr int kSiblingFiles = 100000;
constexpr int kMapTimeoutMs = 30000;

// An Xvfb of the bench's own, and a connection that sees every top-level window being mapped.
class XServer
{
public:
    XServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                              QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        if (!m_server.waitForReadyRead(10000))
            return;
        m_display = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
        m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = atom("_NET_WM_PID");
        m_typeAtom = atom("_NET_WM_WINDOW_TYPE");
        m_splashAtom = atom("_NET_WM_WINDOW_TYPE_SPLASH");
        m_dialogAtom = atom("_NET_WM_WINDOW_TYPE_DIALOG");
        xcb_flush(m_connection);
        m_ready = true;
    }
    ~XServer()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_server.kill();
        m_server.waitForFinished();
    }

    bool ready() const { return m_ready; }
    QString display() const { return m_display; }

    // Milliseconds from starting the program until it maps a window that is neither a splash
    // nor a dialog (a message box shown at start-up is no main window), or nothing when it shows
    // none in time.
    std::optional<double> msUntilMainWindow(const QString &program, const QStringList &arguments,
                                            const QProcessEnvironment &environment)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        if (!process.waitForStarted())
            return std::nullopt;
        std::optional<double> mapped;
        while (!mapped && timer.elapsed() < kMapTimeoutMs) {
            pollfd connection{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&connection, 1, 20);
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !mapped) {
                    // The time the map is seen, not after asking the server whose window it is:
                    // those answers wait behind what the program has just sent it.
                    const double seen = timer.nsecsElapsed() / 1e6;
                    const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                    if (!map->override_redirect && isMainWindowOf(map->window, process))
                        mapped = seen;
                }
                std::free(event);
            }
        }
        process.kill();
        process.waitForFinished();
        return mapped;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    std::vector<uint32_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 32), nullptr);
        std::vector<uint32_t> values;
        if (reply && reply->format == 32) {
            const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    bool isMainWindowOf(xcb_window_t window, const QProcess &process)
    {
        const std::vector<uint32_t> pid = property(window, m_pidAtom, XCB_ATOM_CARDINAL);
        if (pid.empty() || qint64(pid.front()) != process.processId())
            return false;
        const std::vector<uint32_t> types = property(window, m_typeAtom, XCB_ATOM_ATOM);
        return std::none_of(types.begin(), types.end(), [this](uint32_t type) {
            return type == m_splashAtom || type == m_dialogAtom;
        });
    }

    QProcess m_server;
    QString m_display;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
    xcb_atom_t m_typeAtom = XCB_ATOM_NONE;
    xcb_atom_t m_splashAtom = XCB_ATOM_NONE;
    xcb_atom_t m_dialogAtom = XCB_ATOM_NONE;
    bool m_ready = false;
};

// A session bus of the bench's own: file managers keep to one instance through it, and one
// without a bus ends at once.
class SessionBus
{
public:
    SessionBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        if (m_daemon.waitForReadyRead(10000))
            m_address = QString::fromLatin1(m_daemon.readLine().trimmed());
    }
    ~SessionBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A home of the bench's own: the program's settings name the start-up folder and the analyzer,
// so that no first-start dialog comes up.
QProcessEnvironment environmentIn(const QTemporaryDir &home, const QString &display,
                                  const QString &bus)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TEMP"}) {
        const QString folder = home.path() + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QLatin1String(name), folder);
    }
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    return environment;
}

// A desktop session's runtime folder is a tmpfs of the user's own, and a program that ended
// normally leaves nothing in it. Each start gets a new one: on the disk, the program's instance
// lock would wait for the disk to flush it, and the lock that a killed start leaves behind would
// make every start after the first take over a crashed instance's lock.
QString runtimeFolderParent()
{
    const QFileInfo shared(QStringLiteral("/dev/shm"));
    return shared.isDir() && shared.isWritable() ? shared.filePath() : QDir::tempPath();
}

QProcessEnvironment withRuntimeFolder(QProcessEnvironment environment, const QString &folder)
{
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    return environment;
}

void writeSettings(const QProcessEnvironment &environment, const QString &startFolder)
{
    const QString folder =
        environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Korvex");
    QDir().mkpath(folder);
    QFile settings(folder + QStringLiteral("/ZM.ini"));
    if (!settings.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(settings.fileName()));
    settings.write("[Files]\nUseDir=False\nStartupDir=" + startFolder.toUtf8() +
                   "\n[Serial]\nAnalyzer=1\nKel_Port=1\nKel_Baud=9600\nDax_Port=2\n"
                   "Dax_Baud=19200\nCompat=True\n");
}

void BM_StartUp(benchmark::State &state)
{
    XServer server;
    if (!server.ready()) {
        state.SkipWithError("no Xvfb to show the windows on");
        return;
    }
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/kz-startup-XXXXXX"));
    const QString start = root.path() + QStringLiteral("/start");
    makeMixedFolder(start, 20);
    makeMixedFolder(root.path() + QStringLiteral("/sibling"), kSiblingFiles);
    QTemporaryDir home;
    const SessionBus bus;
    const QProcessEnvironment environment = environmentIn(home, server.display(), bus.address());
    writeSettings(environment, start);

    struct Peer
    {
        const char *name;
        QString program;
        QStringList arguments;
        std::vector<double> ms;
    };
    std::vector<Peer> peers = {{"korvexzelmora", QStringLiteral(KZ_PROGRAM), {}, {}},
                               {"minimal_qt", QStringLiteral(KZ_MINIMAL_WINDOW), {}, {}}};
    const QString baseline = qEnvironmentVariable("KZ_STARTUP_BASELINE");
    if (!baseline.isEmpty())
        peers.push_back({"baseline", baseline, {}, {}});
    const QString pcmanfm = QStandardPaths::findExecutable(QStringLiteral("pcmanfm-qt"));
    if (!pcmanfm.isEmpty())
        peers.push_back({"pcmanfm_qt", pcmanfm, {start}, {}});

    QTemporaryDir runtimeFolders(runtimeFolderParent() + QStringLiteral("/kz-startup-XXXXXX"));
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            for (Peer &peer : peers) {
                QTemporaryDir runtime(runtimeFolders.path() + QStringLiteral("/run-XXXXXX"));
                const std::optional<double> ms = server.msUntilMainWindow(
                    peer.program, peer.arguments, withRuntimeFolder(environment, runtime.path()));
                if (!ms) {
                    state.SkipWithError((std::string(peer.name) + " showed no window").c_str());
                    return;
                }
                peer.ms.push_back(*ms);
            }
        }
    }
    const double ours = median(peers[0].ms);
    state.counters["median_ms"] = ours;
    for (size_t i = 1; i < peers.size(); ++i) {
        const double theirs = median(peers[i].ms);
        state.counters[std::string(peers[i].name) + "_ms"] = theirs;
        state.counters[std::string("ratio_to_") + peers[i].name] = ours / theirs;
    }
}

BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
