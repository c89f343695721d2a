#include "WaylandSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <linux/input-event-codes.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

constexpr int kStartMs = 15000;
constexpr int kToolMs = 15000;
constexpr int kPollMs = 50;
// How long a key is held, and the pause after it: a person's typing.
constexpr int kHoldMs = 60;
constexpr int kBetweenKeysMs = 150;
constexpr int kMenuAttempts = 5;
constexpr int kMenuWaitMs = 3000;

const QString kSocketName = QStringLiteral("wayland-kz");

// Animations off: a window that fades out holds the keyboard focus until it has faded. No input
// method: weston's on-screen keyboard would take the keys of every text box. No key repeat: a
// key held until the program takes it must not type twice.
const QByteArray kWestonIni = "[core]\n"
                              "idle-time=0\n"
                              "[shell]\n"
                              "panel-position=none\n"
                              "background-color=0xff3c6e8f\n"
                              "animation=none\n"
                              "close-animation=none\n"
                              "startup-animation=none\n"
                              "focus-animation=none\n"
                              "[keyboard]\n"
                              "keymap_layout=us\n"
                              "repeat-rate=0\n"
                              "[input-method]\n"
                              "path=\n";

void endWithTheTest(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void stop(QProcess *process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

// xdotool's key names, as the X11 tests spell them, to evdev key codes.
const std::map<QString, unsigned> &keyCodes()
{
    static const std::map<QString, unsigned> codes = [] {
        std::map<QString, unsigned> table = {
            {QStringLiteral("alt"), KEY_LEFTALT},     {QStringLiteral("ctrl"), KEY_LEFTCTRL},
            {QStringLiteral("shift"), KEY_LEFTSHIFT}, {QStringLiteral("Return"), KEY_ENTER},
            {QStringLiteral("Escape"), KEY_ESC},      {QStringLiteral("Tab"), KEY_TAB},
            {QStringLiteral("space"), KEY_SPACE},     {QStringLiteral("Up"), KEY_UP},
            {QStringLiteral("Down"), KEY_DOWN},       {QStringLiteral("Left"), KEY_LEFT},
            {QStringLiteral("Right"), KEY_RIGHT},     {QStringLiteral("Home"), KEY_HOME},
            {QStringLiteral("End"), KEY_END},         {QStringLiteral("Delete"), KEY_DELETE},
            {QStringLiteral("Menu"), KEY_COMPOSE},
        };
        const unsigned letters[] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                    KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                    KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
        for (int i = 0; i < 26; ++i)
            table[QString(QChar(u'a' + i))] = letters[i];
        const unsigned digits[] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4,
                                   KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
        for (int i = 0; i < 10; ++i)
            table[QString::number(i)] = digits[i];
        const unsigned functions[] = {KEY_F1, KEY_F2, KEY_F3, KEY_F4,  KEY_F5,  KEY_F6,
                                      KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12};
        for (int i = 0; i < 12; ++i)
            table[QStringLiteral("F") + QString::number(i + 1)] = functions[i];
        return table;
    }();
    return codes;
}

} // namespace

WaylandSession::WaylandSession(int screenWidth, int screenHeight)
    : m_screen(0, 0, screenWidth, screenHeight)
{
    startCompositor(screenWidth, screenHeight);
}

WaylandSession::~WaylandSession()
{
    stop(m_program.get());
    stop(m_compositor.get());
}

bool WaylandSession::startCompositor(int screenWidth, int screenHeight)
{
    if (!m_runtime.isValid() ||
        !QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner)) {
        m_error = QStringLiteral("no runtime folder for the compositor");
        return false;
    }
    QFile ini(m_runtime.filePath(QStringLiteral("weston.ini")));
    if (!ini.open(QIODevice::WriteOnly) || ini.write(kWestonIni) != kWestonIni.size()) {
        m_error = QStringLiteral("cannot write weston.ini");
        return false;
    }
    ini.close();
    m_control = m_runtime.filePath(QStringLiteral("control"));

    m_compositor = std::make_unique<QProcess>();
    endWithTheTest(*m_compositor);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("KZ_WESTON_CONTROL"), m_control);
    m_compositor->setProcessEnvironment(env);
    m_compositor->setStandardOutputFile(QProcess::nullDevice());
    m_compositor->setStandardErrorFile(m_runtime.filePath(QStringLiteral("weston.log")));
    // --debug lets weston-screenshooter read the output.
    m_compositor->start(
        QStringLiteral("weston"),
        {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
         QStringLiteral("--width=%1").arg(screenWidth),
         QStringLiteral("--height=%1").arg(screenHeight), QStringLiteral("--socket=") + kSocketName,
         QStringLiteral("--config=") + ini.fileName(), QStringLiteral("--debug"),
         QStringLiteral("--modules=") + QStringLiteral(KZ_WESTON_SEAT)});
    if (!m_compositor->waitForStarted(kStartMs)) {
        m_error = QStringLiteral("weston does not start (Debian package weston): ") +
                  m_compositor->errorString();
        return false;
    }
    // The seat's socket is made when weston loads the module, the clients' socket after.
    const bool up = waitFor(
        [this] {
            return m_compositor->state() != QProcess::Running ||
                   (QFile::exists(m_runtime.filePath(kSocketName)) && QFile::exists(m_control));
        },
        kStartMs);
    if (!up || m_compositor->state() != QProcess::Running) {
        QFile log(m_runtime.filePath(QStringLiteral("weston.log")));
        log.open(QIODevice::ReadOnly);
        m_error = QStringLiteral("weston did not come up with its seat:\n") +
                  QString::fromLocal8Bit(log.readAll().right(2000));
        return false;
    }
    // The pointer in the corner, where no window goes: resting on a toolbar button, it would
    // raise a tooltip, which is a popup as a menu is.
    if (request("motion 0 0\n") != "ok\n") {
        m_error = QStringLiteral("the seat does not move the pointer");
        return false;
    }
    return true;
}

QProcessEnvironment WaylandSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("XAUTHORITY"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocketName);
    return env;
}

bool WaylandSession::startProgram(const QString &program, const QStringList &arguments)
{
    stop(m_program.get());
    m_program = std::make_unique<QProcess>();
    endWithTheTest(*m_program);
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // Under the sanitizer: the leaks of Qt's wayland plugin at the end are suppressed by the
    // library, which only a stack unwound in full names, and quietly, as standard error is the
    // test's to read.
    if (env.contains(QStringLiteral("LSAN_OPTIONS"))) {
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                       QStringLiteral(":fast_unwind_on_malloc=0"));
        env.insert(QStringLiteral("LSAN_OPTIONS"),
                   QStringLiteral("suppressions=" KZ_WAYLAND_LSAN_SUPP ":print_suppressions=0"));
    }
    m_program->setProcessEnvironment(env);
    m_program->setProcessChannelMode(QProcess::SeparateChannels);
    m_program->start(program, arguments);
    return m_program->waitForStarted(kStartMs);
}

bool WaylandSession::waitForProgramEnd(int timeoutMs)
{
    if (!m_program)
        return false;
    return m_program->state() == QProcess::NotRunning || m_program->waitForFinished(timeoutMs);
}

int WaylandSession::programExitCode() const
{
    return m_program ? m_program->exitCode() : -1;
}

bool WaylandSession::programExitedNormally() const
{
    return m_program && m_program->state() == QProcess::NotRunning &&
           m_program->exitStatus() == QProcess::NormalExit;
}

QByteArray WaylandSession::programOutput()
{
    return m_program ? m_program->readAllStandardOutput() : QByteArray();
}

QByteArray WaylandSession::programErrors()
{
    return m_program ? m_program->readAllStandardError() : QByteArray();
}

QByteArray WaylandSession::request(const QByteArray &line) const
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(m_control);
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return {};
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
        ::write(fd, line.constData(), static_cast<size_t>(line.size())) == line.size()) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            answer.append(buffer, got);
    }
    ::close(fd);
    return answer;
}

QList<WaylandSession::Window> WaylandSession::windows() const
{
    static const QRegularExpression line(
        QStringLiteral("^(-?\\d+) (-?\\d+) (\\d+) (\\d+) (\\d+) ([01]) (.*)$"));
    QList<Window> list;
    for (const QByteArray &text : request("windows\n").split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
        if (!match.hasMatch())
            continue;
        Window window;
        window.geometry = QRect(match.captured(1).toInt(), match.captured(2).toInt(),
                                match.captured(3).toInt(), match.captured(4).toInt());
        window.pid = match.captured(5).toLongLong();
        window.focused = match.captured(6) == QLatin1String("1");
        window.title = match.captured(7);
        list << window;
    }
    return list;
}

std::optional<WaylandSession::Window> WaylandSession::waitForWindow(const QString &titlePattern,
                                                                    int timeoutMs) const
{
    const QRegularExpression pattern(titlePattern);
    std::optional<Window> found;
    waitFor(
        [&] {
            for (const Window &window : windows()) {
                if (pattern.match(window.title).hasMatch()) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool WaylandSession::waitForNoWindow(const QString &titlePattern, int timeoutMs) const
{
    const QRegularExpression pattern(titlePattern);
    return waitFor(
        [&] {
            const QList<Window> list = windows();
            return std::none_of(list.begin(), list.end(), [&](const Window &window) {
                return pattern.match(window.title).hasMatch();
            });
        },
        timeoutMs);
}

bool WaylandSession::waitForFocus(const QString &titlePattern, int timeoutMs) const
{
    const QRegularExpression pattern(titlePattern);
    return waitFor(
        [&] {
            const QList<Window> list = windows();
            return std::any_of(list.begin(), list.end(), [&](const Window &window) {
                return window.focused && pattern.match(window.title).hasMatch();
            });
        },
        timeoutMs);
}

bool WaylandSession::key(const QString &name, const std::function<bool()> &taken) const
{
    QList<unsigned> held;
    for (const QString &part : name.split(QLatin1Char('+'))) {
        const auto code = keyCodes().find(part);
        if (code == keyCodes().end())
            return false;
        held << code->second;
    }
    bool ok = true;
    for (const unsigned code : held)
        ok = request(QByteArray("key ") + QByteArray::number(code) + " 1\n") == "ok\n" && ok;
    QThread::msleep(kHoldMs);
    ok = (!taken || waitFor(taken, kStartMs)) && ok;
    for (auto code = held.crbegin(); code != held.crend(); ++code)
        ok = request(QByteArray("key ") + QByteArray::number(*code) + " 0\n") == "ok\n" && ok;
    return ok;
}

bool WaylandSession::keys(const QStringList &keys) const
{
    for (const QString &name : keys) {
        if (!key(name, {}))
            return false;
        QThread::msleep(kBetweenKeysMs);
    }
    return true;
}

int WaylandSession::popups() const
{
    const QList<Window> list = windows();
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const Window &w) { return w.title.isEmpty(); }));
}

bool WaylandSession::openMenu(const QString &name) const
{
    // Now and then the first press opens nothing, as it would for a hand: pressed again.
    const int before = popups();
    bool opened = false;
    for (int attempt = 0; attempt < kMenuAttempts && !opened; ++attempt) {
        const QDeadlineTimer deadline(kMenuWaitMs);
        key(name, [&] { return popups() > before || deadline.hasExpired(); });
        opened = popups() > before;
        QThread::msleep(kBetweenKeysMs);
    }
    return opened;
}

bool WaylandSession::click(const QPoint &place) const
{
    const QByteArray motion = QByteArray("motion ") + QByteArray::number(place.x()) + ' ' +
                              QByteArray::number(place.y()) + '\n';
    const QByteArray button = QByteArray("button ") + QByteArray::number(BTN_LEFT);
    const bool moved = request(motion) == "ok\n";
    const bool pressed = request(button + " 1\n") == "ok\n";
    QThread::msleep(kHoldMs);
    return request(button + " 0\n") == "ok\n" && moved && pressed;
}

WaylandSession::ToolRun WaylandSession::tool(const QString &program, const QStringList &arguments,
                                             const QByteArray &input) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(kToolMs))
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(kToolMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

QImage WaylandSession::screenshot() const
{
    // The screenshooter names its file by the time, in its working folder.
    QTemporaryDir folder;
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setWorkingDirectory(folder.path());
    process.start(QStringLiteral("weston-screenshooter"), {});
    if (!process.waitForFinished(kToolMs))
        return {};
    const QStringList shots = QDir(folder.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    return shots.isEmpty() ? QImage() : QImage(folder.filePath(shots.first()));
}

void WaylandSession::keepScreenshot(const QString &name) const
{
    const QString folder = qEnvironmentVariable("KZ_DESKTOP_SHOTS");
    if (!folder.isEmpty())
        screenshot().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
