#include "GuestMachine.h"

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString kQemu = QStringLiteral("qemu-system-x86_64");
const QString kScripts = QStringLiteral(KZ_GUEST_SCRIPTS);
// A fixed serial number: the adapter's by-id link keeps its name from plug to plug.
const QString kAdapterDevice =
    QStringLiteral("usb-serial,chardev=f,bus=xhci.0,id=ftdi0,serial=KZ000001");
// Under TCG on a machine other sessions share, a boot takes 8-20 s; this is the most it may.
constexpr int kBootLimitMs = 240000;

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

} // namespace

const QString GuestMachine::kAdapterLink =
    QStringLiteral("/dev/serial/by-id/usb-QEMU_QEMU_USB_SERIAL_KZ000001-if00-port0");

GuestMachine::GuestMachine() : m_folder(QStringLiteral("/tmp/kz-guest-XXXXXX"))
{
    m_qemu.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_qemu, &QProcess::readyRead,
                     [this] { m_qemuOutput += QString::fromLocal8Bit(m_qemu.readAll()); });
}

GuestMachine::~GuestMachine()
{
    if (m_qemu.state() != QProcess::NotRunning) {
        QFile(sharedFolder() + "/stop").open(QIODevice::WriteOnly);
        if (!m_qemu.waitForFinished(20000)) {
            m_qemu.kill();
            m_qemu.waitForFinished(5000);
        }
    }
    for (const int fd : std::as_const(m_heldEnds))
        ::close(fd);
}

QString GuestMachine::sharedFolder() const
{
    return m_folder.filePath(QStringLiteral("share"));
}

QString GuestMachine::hostEnd(const QString &label) const
{
    return m_hostEnds.value(label);
}

void GuestMachine::flushLine(const QString &label)
{
    if (m_heldEnds.contains(label))
        tcflush(m_heldEnds.value(label), TCIOFLUSH);
}

QString GuestMachine::breakSocket() const
{
    return m_folder.filePath(QStringLiteral("break.sock"));
}

// The newest kernel whose modules are installed.
QString GuestMachine::kernelVersion() const
{
    QStringList versions;
    for (const QString &name : QDir(QStringLiteral("/boot")).entryList({"vmlinuz-*"})) {
        const QString version = name.mid(QStringLiteral("vmlinuz-").size());
        if (QFileInfo(QStringLiteral("/boot/") + name).isReadable() &&
            QFileInfo::exists(QStringLiteral("/lib/modules/%1/modules.dep").arg(version)))
            versions << version;
    }
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    return versions.isEmpty() ? QString() : versions.last();
}

QString GuestMachine::missing() const
{
    QStringList lacking;
    if (QStandardPaths::findExecutable(kQemu).isEmpty())
        lacking << kQemu + " (package qemu-system-x86)";
    if (kernelVersion().isEmpty())
        lacking << "a readable /boot/vmlinuz-* with its /lib/modules (package linux-image-amd64)";
    if (!QFileInfo::exists(QStringLiteral("/bin/busybox")))
        lacking << "/bin/busybox (package busybox-static)";
    if (!QFileInfo::exists(QStringLiteral("/lib/systemd/systemd-udevd")))
        lacking << "/lib/systemd/systemd-udevd (package udev)";
    if (lacking.isEmpty())
        return {};
    return "The real-driver guest cannot boot: missing " + lacking.join(", ") +
           ". scripts/install-deps.sh installs them.";
}

QString GuestMachine::boot()
{
    if (QString lacking = missing(); !lacking.isEmpty())
        return lacking;
    if (!m_folder.isValid() || !QDir().mkpath(sharedFolder()) ||
        ::chmod(sharedFolder().toLocal8Bit().constData(), 0777) != 0)
        return "no shared folder for the guest under /tmp";
    const QString version = kernelVersion();
    const QString initramfs = m_folder.filePath(QStringLiteral("initramfs.cpio"));
    QProcess build;
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(QStringLiteral("bash"),
                {kScripts + "/make-initramfs.sh", version, initramfs, kScripts + "/guest-init.sh"});
    if (!build.waitForFinished(60000) || build.exitCode() != 0)
        return "the guest's initramfs was not built: " + QString::fromLocal8Bit(build.readAll());

    const QString share = sharedFolder();
    // One processor: a second one made neither the boot nor the cases faster here, and cost
    // the tests that run beside these a core more.
    m_qemu.start(
        kQemu, {"-accel", "tcg", "-cpu", "max", "-smp", "1", "-m", "2048", "-nodefaults",
                "-display", "none", "-no-reboot", "-kernel", "/boot/vmlinuz-" + version, "-initrd",
                initramfs, "-append", "console=ttyS0 quiet panic=-1 kz.share=" + share,
                // The console, then the two 16550s.
                "-chardev", "file,id=con,path=" + m_folder.filePath("console.log"), "-device",
                "isa-serial,chardev=con,index=0", "-chardev", "pty,id=u", "-device",
                "isa-serial,chardev=u,index=1", "-chardev",
                "socket,id=b,path=" + breakSocket() + ",server=on,wait=off,telnet=on", "-device",
                "isa-serial,chardev=b,index=2",
                // The FTDI adapter.
                "-device", "qemu-xhci,id=xhci", "-chardev", "pty,id=f", "-device", kAdapterDevice,
                // The host's root, read-only, and the shared folder.
                "-fsdev", "local,id=rootfs,path=/,security_model=none,readonly=on,multidevs=remap",
                "-device", "virtio-9p-pci,fsdev=rootfs,mount_tag=root", "-fsdev",
                "local,id=sharefs,path=" + share + ",security_model=none,multidevs=remap",
                "-device", "virtio-9p-pci,fsdev=sharefs,mount_tag=share", "-monitor",
                "unix:" + m_folder.filePath("monitor.sock") + ",server=on,wait=off"});
    if (!m_qemu.waitForStarted(10000))
        return kQemu + " did not start: " + m_qemu.errorString();

    // QEMU names each pseudo-terminal as it makes it. The adapter is attached only while a
    // process on the host holds its pseudo-terminal open: this one does, for the guest's life.
    static const QRegularExpression redirected(
        QStringLiteral("char device redirected to (\\S+) \\(label (\\w+)\\)"));
    const bool named = waitUntil(
        [&] {
            for (const QRegularExpressionMatch &match : redirected.globalMatch(m_qemuOutput))
                m_hostEnds.insert(match.captured(2), match.captured(1));
            return m_hostEnds.size() == 2 || m_qemu.state() == QProcess::NotRunning;
        },
        20000);
    if (!named || m_hostEnds.size() != 2)
        return kQemu + " made no pseudo-terminals: " + m_qemuOutput;
    for (auto end = m_hostEnds.cbegin(); end != m_hostEnds.cend(); ++end) {
        const int fd =
            ::open(end.value().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return "the guest's line " + end.value() + " cannot be opened";
        termios settings{};
        tcgetattr(fd, &settings);
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
        m_heldEnds.insert(end.key(), fd);
    }

    const bool up = waitUntil(
        [&] {
            return QFileInfo::exists(share + "/ready") || m_qemu.state() == QProcess::NotRunning;
        },
        kBootLimitMs);
    if (!up || !QFileInfo::exists(share + "/ready"))
        return "the guest did not come up: " + m_qemuOutput + "\n" + consoleTail();
    return {};
}

int GuestMachine::start(const QString &script)
{
    const int command = ++m_commands;
    const QString path = sharedFolder() + QStringLiteral("/%1.cmd").arg(command);
    QFile file(path + ".part");
    if (file.open(QIODevice::WriteOnly) && file.write(script.toLocal8Bit()) >= 0 && file.flush()) {
        file.close();
        QFile::rename(path + ".part", path);
    }
    return command;
}

std::optional<int> GuestMachine::wait(int command, int timeoutMs)
{
    const QString rc = sharedFolder() + QStringLiteral("/%1.rc").arg(command);
    if (!waitUntil([&] { return QFileInfo::exists(rc); }, timeoutMs))
        return std::nullopt;
    return readAll(rc).trimmed().toInt();
}

QString GuestMachine::output(int command) const
{
    return readAll(sharedFolder() + QStringLiteral("/%1.out").arg(command));
}

bool GuestMachine::run(const QString &script, int timeoutMs)
{
    const int command = start(script);
    return wait(command, timeoutMs) == 0;
}

QString GuestMachine::monitor(const QString &command)
{
    QLocalSocket socket;
    socket.connectToServer(m_folder.filePath(QStringLiteral("monitor.sock")));
    if (!socket.waitForConnected(5000))
        return "no monitor: " + socket.errorString();
    // The monitor greets, then answers each command line and prompts again.
    QByteArray said;
    const auto readToPrompt = [&] {
        QElapsedTimer clock;
        clock.start();
        while (!said.endsWith("(qemu) ") && clock.elapsed() < 10000)
            if (socket.waitForReadyRead(200))
                said += socket.readAll();
    };
    readToPrompt();
    said.clear();
    socket.write(command.toLatin1() + "\n");
    readToPrompt();
    return QString::fromLatin1(said);
}

bool GuestMachine::unplugAdapter()
{
    monitor(QStringLiteral("device_del ftdi0"));
    // QEMU removes the device once the guest lets it go; the guest's node goes with it.
    return waitUntil([&] { return !monitor(QStringLiteral("info usb")).contains("ftdi0"); },
                     30000) &&
           run("udevadm settle; for i in $(seq 100); do [ -e /dev/ttyUSB0 ] || [ -e " +
               kAdapterLink + " ] || exit 0; sleep 0.1; done; exit 1");
}

bool GuestMachine::plugAdapter()
{
    // The id may still be taken for a moment after the removal.
    return waitUntil(
        [&] {
            monitor("device_add " + kAdapterDevice);
            return monitor(QStringLiteral("info usb")).contains("ftdi0");
        },
        20000);
}

QString GuestMachine::consoleTail() const
{
    const QStringList lines =
        readAll(m_folder.filePath(QStringLiteral("console.log"))).split(QLatin1Char('\n'));
    return lines.mid(std::max<qsizetype>(0, lines.size() - 30)).join(QLatin1Char('\n'));
}

bool GuestMachine::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start(20);
    bool answer = done();
    while (!answer && clock.elapsed() < timeoutMs) {
        loop.exec();
        answer = done();
    }
    return answer;
}
