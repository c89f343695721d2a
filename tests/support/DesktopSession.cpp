#include "DesktopSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace {

constexpr int kStartMs = 15000;
constexpr int kToolMs = 15000;
constexpr int kPollMs = 50;

// Ends the started process when the test process dies, however it dies.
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

// "a = 1, 2" -> {"1", "2"}: the values after the property's '=' or '#'.
QStringList values(const QString &line, QChar after)
{
    const qsizetype at = line.indexOf(after);
    if (at < 0)
        return {};
    QStringList list = line.mid(at + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &value : list)
        value = value.trimmed();
    return list;
}

int number(const QString &text, const QString &label)
{
    const QRegularExpression pattern(QRegularExpression::escape(label) +
                                     QStringLiteral(":\\s*(-?\\d+)"));
    return pattern.match(text).captured(1).toInt();
}

} // namespace

DesktopSession::DesktopSession(int screenWidth, int screenHeight, WindowManager manager)
    : m_screen(0, 0, screenWidth, screenHeight)
{
    if (startServer(screenWidth, screenHeight) && manager == WindowManager::Openbox)
        startWindowManager();
}

DesktopSession::~DesktopSession()
{
    stopProgram();
    stop(m_windowManager.get());
    stop(m_server.get());
}

bool DesktopSession::startServer(int screenWidth, int screenHeight)
{
    // -displayfd picks a free display and writes its number on standard output.
    m_server = std::make_unique<QProcess>();
    endWithTheTest(*m_server);
    m_server->setProcessChannelMode(QProcess::SeparateChannels);
    m_server->setStandardErrorFile(QProcess::nullDevice());
    m_server->start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(screenWidth).arg(screenHeight),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server->waitForStarted(kStartMs)) {
        m_error = QStringLiteral("Xvfb does not start: ") + m_server->errorString();
        return false;
    }
    QByteArray line;
    const QDeadlineTimer deadline(kStartMs);
    while (!line.contains('\n') && !deadline.hasExpired() &&
           m_server->state() == QProcess::Running) {
        m_server->waitForReadyRead(kPollMs);
        line += m_server->readAllStandardOutput();
    }
    bool ok = false;
    const int display = line.trimmed().toInt(&ok);
    if (!ok) {
        m_error = QStringLiteral("Xvfb gave no display");
        return false;
    }
    m_display = QStringLiteral(":") + QString::number(display);
    // The number can come a moment before the server takes clients on a busy machine.
    if (!waitFor(
            [this] { return !tool(QStringLiteral("xprop"), {QStringLiteral("-root")}).isEmpty(); },
            kStartMs)) {
        m_error = QStringLiteral("Xvfb takes no clients");
        return false;
    }
    return true;
}

bool DesktopSession::startWindowManager()
{
    // A window manager that could not take the display on a loaded machine is started again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        stop(m_windowManager.get());
        m_windowManager = std::make_unique<QProcess>();
        endWithTheTest(*m_windowManager);
        m_windowManager->setProcessEnvironment(environment());
        m_windowManager->setStandardOutputFile(QProcess::nullDevice());
        m_windowManager->setStandardErrorFile(QProcess::nullDevice());
        m_windowManager->start(QStringLiteral("openbox"), {});
        if (!m_windowManager->waitForStarted(kStartMs)) {
            m_error = QStringLiteral("openbox does not start: ") + m_windowManager->errorString();
            return false;
        }
        // The window manager is there once it has announced itself on the root window.
        bool announced = false;
        waitFor(
            [&] {
                announced =
                    tool(QStringLiteral("xprop"),
                         {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                        .contains(QLatin1String("window id"));
                return announced || m_windowManager->waitForFinished(0);
            },
            kStartMs);
        if (announced)
            return true;
    }
    m_error = QStringLiteral("openbox did not take over the display");
    return false;
}

QProcessEnvironment DesktopSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XAUTHORITY"));
    env.insert(QStringLiteral("DISPLAY"), m_display);
    return env;
}

bool DesktopSession::startProgram(const QString &program, const QStringList &arguments,
                                  const QStringList &environment)
{
    stopProgram();
    m_program = std::make_unique<QProcess>();
    endWithTheTest(*m_program);
    QProcessEnvironment env = this->environment();
    for (const QString &entry : environment) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        env.insert(entry.left(equals), entry.mid(equals + 1));
    }
    m_program->setProcessEnvironment(env);
    m_program->setProcessChannelMode(QProcess::MergedChannels);
    m_program->start(program, arguments);
    return m_program->waitForStarted(kStartMs);
}

void DesktopSession::stopProgram()
{
    stop(m_program.get());
}

bool DesktopSession::waitForProgramEnd(int timeoutMs)
{
    if (!m_program)
        return false;
    return m_program->state() == QProcess::NotRunning || m_program->waitForFinished(timeoutMs);
}

int DesktopSession::programExitCode() const
{
    return m_program ? m_program->exitCode() : -1;
}

bool DesktopSession::programExitedNormally() const
{
    return m_program && m_program->state() == QProcess::NotRunning &&
           m_program->exitStatus() == QProcess::NormalExit;
}

void DesktopSession::signalProgram(int signalNumber) const
{
    if (m_program && m_program->state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_program->processId()), signalNumber);
}

qint64 DesktopSession::programId() const
{
    return m_program ? m_program->processId() : 0;
}

void DesktopSession::killServer()
{
    if (!m_server)
        return;
    m_server->kill();
    m_server->waitForFinished(kStartMs);
}

QString DesktopSession::programOutput() const
{
    return m_program ? QString::fromLocal8Bit(m_program->readAll()) : QString();
}

QString DesktopSession::tool(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(kToolMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

bool DesktopSession::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

bool DesktopSession::waitForStillScreen(int timeoutMs) const
{
    QImage last = screenshot();
    return waitFor(
        [&] {
            QImage now = screenshot();
            const bool still = now == last;
            last = std::move(now);
            return still;
        },
        timeoutMs);
}

QString DesktopSession::waitForWindow(const QString &namePattern, int timeoutMs) const
{
    QString found;
    waitFor(
        [&] {
            const QStringList managed = stacking();
            const QStringList ids =
                tool(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--name"), namePattern})
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString &id : ids) {
                const QString hex = QStringLiteral("0x") + QString::number(id.toULong(), 16);
                if (managed.contains(hex)) {
                    found = hex;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

QStringList DesktopSession::stacking() const
{
    return values(tool(QStringLiteral("xprop"),
                       {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}),
                  QLatin1Char('#'));
}

QRect DesktopSession::frameOf(const QString &window) const
{
    const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const QRect client(number(info, QStringLiteral("Absolute upper-left X")),
                       number(info, QStringLiteral("Absolute upper-left Y")),
                       number(info, QStringLiteral("Width")),
                       number(info, QStringLiteral("Height")));
    // left, right, top, bottom
    const QStringList extents =
        values(tool(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")}),
               QLatin1Char('='));
    if (extents.size() != 4)
        return client;
    return client.adjusted(-extents[0].toInt(), -extents[2].toInt(), extents[1].toInt(),
                           extents[3].toInt());
}

QString DesktopSession::wmState(const QString &window) const
{
    const QString state =
        tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")});
    return QRegularExpression(QStringLiteral("window state:\\s*(\\w+)")).match(state).captured(1);
}

QStringList DesktopSession::atoms(const QString &window, const QString &property) const
{
    return values(tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, property}),
                  QLatin1Char('='));
}

QString DesktopSession::windowOfType(const QString &type) const
{
    for (const QString &window : stacking()) {
        if (atoms(window, QStringLiteral("_NET_WM_WINDOW_TYPE")).contains(type))
            return window;
    }
    return {};
}

bool DesktopSession::activate(const QString &window) const
{
    tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), window});
    return waitFor([&] {
        const QString active = tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
        return QStringLiteral("0x") + QString::number(active.toULong(), 16) == window;
    });
}

void DesktopSession::keys(const QStringList &keys) const
{
    tool(QStringLiteral("xdotool"),
         QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")} +
             keys);
}

void DesktopSession::click(const QPoint &place) const
{
    // No --sync: it waits for the pointer to move, forever when it is there already. The X
    // server takes the click after the move all the same.
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("mousemove"), QString::number(place.x()), QString::number(place.y()),
          QStringLiteral("click"), QStringLiteral("1")});
}

QImage DesktopSession::windowImage(const QString &window) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("/usr/bin/import"),
                  {QStringLiteral("-window"), window, QStringLiteral("png:-")});
    if (!process.waitForFinished(kToolMs))
        return {};
    return QImage::fromData(process.readAllStandardOutput(), "PNG");
}

QImage DesktopSession::screenshot() const
{
    return windowImage(QStringLiteral("root"));
}

bool DesktopSession::saveScreenshot(const QString &path) const
{
    return screenshot().save(path);
}

void DesktopSession::keepScreenshot(const QString &name) const
{
    const QString folder = qEnvironmentVariable("KZ_DESKTOP_SHOTS");
    if (!folder.isEmpty())
        saveScreenshot(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
