// Runs a command on a desktop of its own, for the test binaries that need the desktop's
// clipboard, drag and drop or windows: a private X server, and with KZ_WINDOW_MANAGER=openbox
// that window manager on it. KZ_SCREEN=1024x768 gives a smaller screen than the 1280x1024 of
// the default, as a laptop has. The command runs with Qt on that server and its exit code is
// this program's; the server and the window manager end with it.
#include "DesktopSession.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace {

constexpr int kUsageError = 2;
constexpr int kNoDesktop = 1;
constexpr int kNotStarted = 127;

QSize screenSize()
{
    const QString asked = qEnvironmentVariable("KZ_SCREEN", QStringLiteral("1280x1024"));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(asked);
    return size.hasMatch() ? QSize(size.captured(1).toInt(), size.captured(2).toInt()) : QSize();
}

void say(const QString &text)
{
    std::fprintf(stderr, "kz-on-desktop: %s\n", qPrintable(text));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList command = app.arguments().mid(1);
    const QSize screen = screenSize();
    const QString manager = qEnvironmentVariable("KZ_WINDOW_MANAGER");
    if (command.isEmpty() || !screen.isValid() ||
        !(manager.isEmpty() || manager == QLatin1String("openbox"))) {
        say(QStringLiteral("usage: [KZ_SCREEN=WxH] [KZ_WINDOW_MANAGER=openbox] kz-on-desktop "
                           "command [argument...]"));
        return kUsageError;
    }
    const DesktopSession session(screen.width(), screen.height(),
                                 manager.isEmpty() ? DesktopSession::WindowManager::None
                                                   : DesktopSession::WindowManager::Openbox);
    if (!session.isReady()) {
        say(session.error());
        return kNoDesktop;
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    // The command does not outlive this program when it is killed (a test's time out).
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), session.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    const QString program = command.takeFirst();
    process.start(program, command);
    if (!process.waitForStarted(-1)) {
        say(program + QStringLiteral(": ") + process.errorString());
        return kNotStarted;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit) {
        say(program + QStringLiteral(" crashed"));
        return kNoDesktop;
    }
    return process.exitCode();
}
