#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>

// A throw-away virtual machine for tests that need real serial drivers: QEMU (TCG) boots the
// Debian kernel of this machine on this machine's own root, shared read-only over virtio-9p
// under a tmpfs overlay, so the guest runs the same Qt and the same build. It has
// - a 16550 UART at /dev/ttyS1 on a pseudo-terminal of the host (label "u"),
// - another 16550 at /dev/ttyS2 on a telnet-mode socket (breakSocket()), where the far end can
//   send a BREAK,
// - an FTDI USB adapter (QEMU's usb-serial, /dev/ttyUSB0 and its by-id link kAdapterLink) on a
//   pseudo-terminal (label "f"), unplugged and plugged with unplugAdapter() and plugAdapter().
// udev runs in the guest, so the devices have the dialout group and the by-id links. A folder
// shared with the guest at the same path on both sides carries the commands and their results.
class GuestMachine
{
public:
    static const QString kAdapterLink;

    GuestMachine();
    ~GuestMachine();

    // Boots it and waits until udev has settled in the guest: "" when it is up, otherwise what
    // this machine is missing to run it, or how the boot failed with the end of its console.
    QString boot();

    // The shared folder: the same path in the guest, every user may write in it.
    QString sharedFolder() const;
    // The host's end of a line: the pseudo-terminal of label "u" or "f". It is held open here,
    // so the adapter stays attached between the simulators that open it, and raw.
    QString hostEnd(const QString &label) const;
    // Drops whatever the last case left unread or unsent on that line.
    void flushLine(const QString &label);
    // The unix socket of the 16550 at /dev/ttyS2, telnet protocol (a BREAK is IAC BRK).
    QString breakSocket() const;

    // Starts a bash script in the guest as root; the number to wait for.
    int start(const QString &script);
    // Its exit status once it has ended, with the event loop running meanwhile; nothing when it
    // did not end in time.
    std::optional<int> wait(int command, int timeoutMs);
    QString output(int command) const;
    // start() and wait() together; the output follows a failure.
    bool run(const QString &script, int timeoutMs = 60000);

    // A command to QEMU's monitor; its answer.
    QString monitor(const QString &command);
    // Pulls the adapter out, as far as the guest can tell; false when it stayed.
    bool unplugAdapter();
    // Plugs it in again; false when QEMU refused.
    bool plugAdapter();

    // The last lines the guest printed on its console.
    QString consoleTail() const;

    // Runs the event loop until done() says yes or timeoutMs have passed; done()'s last answer.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs);

private:
    QString missing() const;
    QString kernelVersion() const;

    QTemporaryDir m_folder;
    QProcess m_qemu;
    QString m_qemuOutput;
    QMap<QString, QString> m_hostEnds;
    QMap<QString, int> m_heldEnds;
    int m_commands = 0;
};
