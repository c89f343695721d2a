#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Idempotent: apt-get runs only when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang-tidy
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6 qt6-qpa-plugins
  libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
  # The start-up bench watches its own X server for the main window being mapped.
  libxcb1-dev
  xvfb xauth imagemagick hicolor-icon-theme adwaita-icon-theme shared-mime-info
  xdg-utils ccache
  # The desktop programs that judge our clipboard, drags and trash: xclip, xdotool, gio (with
  # the trash backend of gvfs, on a D-Bus session of its own) and trash-cli.
  xclip xdotool libglib2.0-bin gvfs gvfs-daemons dbus-daemon trash-cli
  # A real window manager and the tools that read what it did (xprop).
  openbox x11-utils
  # The Debian package, its manual page (made from --help), and the judges of the package, the
  # desktop entry and the AppStream file; the icon's PNG sizes are drawn from its SVG.
  dpkg-dev file desktop-file-utils appstream librsvg2-bin help2man lintian
  # The guest machine of the real serial driver tests: QEMU, the kernel it boots (with the
  # modules of the 8250 and ftdi_sio drivers), the initramfs's busybox and udev in the guest.
  qemu-system-x86 linux-image-amd64 busybox-static udev
  # A Wayland desktop: headless weston, the seat the tests build for it (libweston's headers),
  # Qt's wayland plugin, the keyboard's layouts and the clipboard's judges wl-copy and wl-paste.
  weston libweston-10-dev qt6-wayland xkb-data wl-clipboard
  # A screen reader's view: the accessibility bus and registry, and the reader's Python side.
  at-spi2-core python3-pyatspi
  # make fuzz: clang and its libFuzzer runtime.
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  # Read the status whole: a pipe into grep -q could break early and count a package missing.
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Run the same make command as root, or install sudo (as root: apt-get install sudo)" >&2
    echo "and add yourself to the sudo group." >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
