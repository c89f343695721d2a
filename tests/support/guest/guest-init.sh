#!/bin/bash
# The guest's first process, on the host's root under a tmpfs overlay. It mounts what a Debian
# system has, starts udev (the dialout group and the /dev/serial/by-id links of the serial
# devices), mounts the host's shared folder at the path it has on the host, and then runs the
# commands the host leaves there, each as it comes, beside those still running, until it is told
# to stop.
#
# A command is a file "<n>.cmd" in the shared folder, a bash script run as root; its output goes
# to "<n>.out" and its exit status to "<n>.rc", written last. It powers off with busybox's
# poweroff, which needs no init system on the host's root.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mkdir -p /dev/pts /dev/shm
mount -t devpts -o gid=5,mode=620 devpts /dev/pts
mount -t tmpfs -o mode=1777 tmpfs /dev/shm
mount -t tmpfs -o mode=0755 tmpfs /run
mount -t tmpfs -o mode=1777 tmpfs /tmp
share=$(sed -n 's/.*kz\.share=\([^ ]*\).*/\1/p' /proc/cmdline)
mkdir -p "$share"
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 share "$share" || {
    echo "kz-guest: the shared folder $share cannot be mounted"
    /bin/busybox poweroff -f
}

# The by-id link of a USB adapter appears a while after its node, as udev makes it on a loaded
# machine; the program must wait for it, here longer than it would on an idle machine.
mkdir -p /run/udev/rules.d
echo 'ACTION=="add", SUBSYSTEM=="tty", KERNEL=="ttyUSB*", PROGRAM="/bin/sleep 2"' \
    > /run/udev/rules.d/99-kz-late-link.rules
/lib/systemd/systemd-udevd --daemon
udevadm trigger --type=subsystems --action=add
udevadm trigger --type=devices --action=add
udevadm settle --timeout=60
echo "kz-guest: ready"
: > "$share/ready"

n=1
while [ ! -e "$share/stop" ]; do
    if [ -e "$share/$n.cmd" ]; then
        (
            bash "$share/$n.cmd" > "$share/$n.out" 2>&1
            echo $? > "$share/$n.rc.part"
            mv "$share/$n.rc.part" "$share/$n.rc"
        ) &
        n=$((n + 1))
    else
        sleep 0.05
    fi
done
sync
/bin/busybox poweroff -f
