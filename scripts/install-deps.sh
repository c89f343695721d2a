#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Idempotent: apt-get runs only when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang-tidy
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6 qt6-qpa-plugins
  libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick hicolor-icon-theme adwaita-icon-theme shared-mime-info
  xdg-utils ccache xchm libchm-dev
)
# The help compiler; a chmcmd already on the PATH is used as it is.
command -v chmcmd >/dev/null || packages+=(fp-utils-3.2.2)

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
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
