#!/usr/bin/env bash
# Runs a command where a screen reader could read it: a D-Bus session of its own (the
# accessibility bus and its registry start on it when first asked for), Qt's AT-SPI bridge on
# whether or not a reader runs, and a private X server with openbox (kz-on-desktop, which the
# build makes in build/tests; KZ_ON_DESKTOP names another).
set -euo pipefail
work=$(mktemp -d)
# The accessibility bus puts its socket in the runtime folder: one of this run's own.
mkdir -m 700 "$work/run"
XDG_RUNTIME_DIR="$work/run" dbus-daemon --session --nofork --print-address=3 --print-pid=4 3>"$work/address" 4>"$work/pid" \
    2>"$work/log" &
bus=$!
trap 'kill "$bus" 2>/dev/null || true; wait "$bus" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 200); do
  [ -s "$work/address" ] && break
  kill -0 "$bus" 2>/dev/null || { cat "$work/log" >&2; exit 1; }
  sleep 0.05
done
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/address")
export DBUS_SESSION_BUS_ADDRESS
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export KZ_WINDOW_MANAGER=openbox
"${KZ_ON_DESKTOP:-$(dirname "$0")/../../build/tests/kz-on-desktop}" "$@"
