#!/usr/bin/env bash
# Runs a command on a private X server (Xvfb) with Qt on it, for the tests that need the
# desktop's own clipboard, drag and drop or windows. Each run gets a fresh server.
set -euo pipefail
work=$(mktemp -d)
# KZ_SCREEN=1024x768: a smaller screen than the 1280x1024 of the default, as a laptop has.
Xvfb -displayfd 3 -screen 0 "${KZ_SCREEN:-1280x1024}x24" -nolisten tcp 3>"$work/display" 2>"$work/log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$work/log" >&2; exit 1; }
  sleep 0.05
done
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
export QT_QPA_PLATFORM=xcb
# The number can come a moment before the server takes clients on a busy machine.
for _ in $(seq 200); do
  xprop -root >/dev/null 2>&1 && break
  sleep 0.05
done
# KZ_WINDOW_MANAGER=openbox: the server gets a window manager, as a user's desktop has one, and
# the command starts once it manages windows.
if [ -n "${KZ_WINDOW_MANAGER:-}" ]; then
  manager=
  trap 'kill $manager "$server" 2>/dev/null || true; wait $manager "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
  # A manager that could not take the display on a loaded machine is started once more.
  for _ in 1 2 3; do
    "$KZ_WINDOW_MANAGER" >"$work/wm.log" 2>&1 &
    manager=$!
    for _ in $(seq 200); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break 2
      kill -0 "$manager" 2>/dev/null || break
      sleep 0.05
    done
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
    manager=
  done
  [ -n "$manager" ] || { cat "$work/wm.log" >&2; exit 1; }
fi
"$@"
