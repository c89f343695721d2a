#include "Launcher.h"
#include "NativeName.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace {

const QString kOpenTool = QStringLiteral("xdg-open");
const QString kPrintTool = QStringLiteral("lp");

// xdg-open's exit codes: 2 file missing, 3 no tool for it, 1 and 4 other failures.
int shellCodeOf(int exitCode)
{
    switch (exitCode) {
    case 0:
        return kShellDone;
    case 2:
        return kShellFileNotFound;
    case 3:
        return kShellNoAssociation;
    default:
        return kShellOtherFailure;
    }
}

bool isFolder(const QByteArray &path)
{
    struct stat info = {};
    return !path.isEmpty() && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A command line made of bytes before the program is started: after fork() only calls that
// are safe there may run, so nothing is converted or allocated in the child.
class NativeCommand
{
public:
    NativeCommand(const QString &program, const QStringList &arguments, const QString &folder)
    {
        const QString resolved =
            program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
        m_program = NativeName::encode(resolved.isEmpty() ? program : resolved);
        m_arguments.push_back(NativeName::encode(program));
        for (const QString &argument : arguments)
            m_arguments.push_back(NativeName::encode(argument));
        for (QByteArray &argument : m_arguments)
            m_argv.push_back(argument.data());
        m_argv.push_back(nullptr);
        const QByteArray workIn = NativeName::encode(folder);
        if (isFolder(workIn))
            m_folder = workIn;
    }

    // In the child: the working folder, output to nowhere if asked, then the program. Reports
    // errno through the pipe when the program cannot be started.
    [[noreturn]] void execute(int errorPipe, bool quiet) const
    {
        ::signal(SIGPIPE, SIG_DFL);
        // A program of its own lives on in its own session, as a program started from the
        // desktop does; the desktop's tool, whose answer is awaited, stays in ours.
        if (!quiet)
            ::setsid();
        if (quiet) {
            const int nowhere = ::open("/dev/null", O_WRONLY);
            if (nowhere >= 0) {
                ::dup2(nowhere, STDOUT_FILENO);
                ::dup2(nowhere, STDERR_FILENO);
            }
        }
        if (!m_folder.isEmpty())
            (void)::chdir(m_folder.constData());
        ::execv(m_program.constData(), m_argv.data());
        const int error = errno;
        (void)::write(errorPipe, &error, sizeof error);
        ::_exit(127);
    }

private:
    QByteArray m_program;
    std::vector<QByteArray> m_arguments;
    std::vector<char *> m_argv;
    QByteArray m_folder;
};

// The errno the child sent before it ended, or 0 when the program was started (the pipe
// closed on exec).
int startError(int readEnd)
{
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(readEnd, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(readEnd);
    return got == sizeof error ? error : 0;
}

// Starts the command as a child of this process; -1, with the reason in error, when it could
// not be started.
pid_t startChild(const NativeCommand &command, bool quiet, int &error)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = errno;
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0)
        command.execute(pipeEnds[1], quiet);
    ::close(pipeEnds[1]);
    if (child < 0) {
        error = errno;
        ::close(pipeEnds[0]);
        return -1;
    }
    error = startError(pipeEnds[0]);
    if (error == 0)
        return child;
    ::waitpid(child, nullptr, 0);
    return -1;
}

// Collects a started child when it ends, so it leaves no zombie, and tells whoever waits for it.
// The kernel's process descriptor of the child becomes readable when it ends; the watch lives
// beside the application and deletes itself once the child is collected.
class ChildWatch : public QObject
{
public:
    using Ended = std::function<void(int status)>;

    static void watch(pid_t child, Ended ended = {})
    {
        // By its system call: Debian 12's C library declares pidfd_open without C linkage.
        const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
        if (descriptor < 0) {
            qWarning("Cannot watch child %d: %s", int(child), qPrintable(qt_error_string(errno)));
            return;
        }
        new ChildWatch(child, descriptor, std::move(ended));
    }

    ~ChildWatch() override
    {
        m_notifier.setEnabled(false);
        ::close(m_descriptor);
    }

private:
    ChildWatch(pid_t child, int descriptor, Ended ended)
        : QObject(QCoreApplication::instance()), m_child(child), m_descriptor(descriptor),
          m_ended(std::move(ended)), m_notifier(descriptor, QSocketNotifier::Read, this)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &ChildWatch::collect);
    }

    void collect()
    {
        int status = -1; // stays so, an unknown end, if the child cannot be collected
        if (::waitpid(m_child, &status, WNOHANG) == 0)
            return;
        m_notifier.setEnabled(false);
        if (m_ended)
            m_ended(status);
        deleteLater();
    }

    pid_t m_child;
    int m_descriptor;
    Ended m_ended;
    QSocketNotifier m_notifier;
};

int shellCodeOfStatus(int status)
{
    return WIFEXITED(status) ? shellCodeOf(WEXITSTATUS(status)) : kShellOtherFailure;
}

// Gives the first answer to whoever asked, if they are still there, and forgets the rest.
class AnswerOnce
{
public:
    AnswerOnce(QObject *context, ShellAnswer answered)
        : m_context(context), m_answered(std::move(answered))
    {
    }

    void operator()(const ShellResult &result)
    {
        if (!m_answered)
            return;
        const ShellAnswer answered = std::exchange(m_answered, {});
        if (m_context)
            answered(result);
    }

private:
    QPointer<QObject> m_context;
    ShellAnswer m_answered;
};

QString errorText(int error)
{
    return qt_error_string(error);
}

} // namespace

void openWithDesktop(const QString &target, const QString &folder, QObject *context,
                     ShellAnswer answered, int waitMs)
{
    auto answer = std::make_shared<AnswerOnce>(context, std::move(answered));
    const NativeCommand command(kOpenTool, {target}, folder);
    int error = 0;
    const pid_t child = startChild(command, true, error);
    if (child < 0) {
        const ShellResult failed{false, kShellOtherFailure, errorText(error), kOpenTool};
        QTimer::singleShot(0, context, [answer, failed] { (*answer)(failed); });
        return;
    }
    ChildWatch::watch(child, [answer](int status) {
        (*answer)({true, shellCodeOfStatus(status), {}, kOpenTool});
    });
    QTimer::singleShot(waitMs, context, [answer] { (*answer)({true, kShellDone, {}, kOpenTool}); });
}

ShellResult printWithDesktop(const QString &file, const QString &folder)
{
    QString error;
    if (!startProgram(kPrintTool, {QStringLiteral("--"), file}, folder, &error))
        return {false, kShellOtherFailure, error, kPrintTool};
    return {true, kShellDone, {}, kPrintTool};
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &folder,
                  QString *error)
{
    const NativeCommand command(program, arguments, folder);
    int failure = 0;
    const pid_t child = startChild(command, false, failure);
    if (child < 0) {
        if (error)
            *error = errorText(failure);
        return false;
    }
    ChildWatch::watch(child);
    return true;
}

QString findProgram(const QStringList &names)
{
    for (const QString &name : names) {
        QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool isNativeProgram(const QString &path)
{
    const QByteArray native = NativeName::encode(path);
    struct stat info = {};
    if (::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        ::access(native.constData(), X_OK) != 0)
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char magic[4] = {};
    const bool elf = ::read(fd, magic, sizeof magic) == sizeof magic && magic[0] == 0x7F &&
                     magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
    ::close(fd);
    return elf;
}

} // namespace platform
