#!/usr/bin/env bash
# Lets anyone try a transfer without an analyzer: a simulated KEL analyzer on COM1 and a DAX
# analyzer on COM2, each on a pseudo-terminal, and the program with settings of its own in
# demo-home (your own settings are not touched). The KEL analyzer sits behind a simulated USB
# adapter in demo-home/dev, which the program watches in place of /dev: unplug and plug it
# back with "echo unplug > demo-home/kel.ctl" and "echo plug > demo-home/kel.ctl". Close the
# program to end the demo.
set -euo pipefail

build=${BUILD:-build}
home=$(realpath -m "${DEMO_HOME:-demo-home}")
sim="$build/tools/analyzer-sim"
program="$build/korvexzelmora"
settings="$home/Korvex/ZM.ini"

for file in "$sim" "$program"; do
    [ -x "$file" ] || { echo "demo: $file is missing; run make build first" >&2; exit 1; }
done
rm -rf "$home/dev"
mkdir -p "$home/Korvex" "$home/runtime" "$home/kel" "$home/dax" "$home/files" "$home/dev"
chmod 700 "$home/runtime"

# A few lines of plausible data for one kind: its name, then numbered readings.
sample() {
    local file=$1 title=$2 lines=$3
    [ -e "$file" ] && return
    {
        printf '%s\r\n' "$title"
        for ((i = 1; i <= lines; i++)); do
            printf '%04d,2026-12-%02d 08:%02d,%d.%d,%d,OK\r\n' \
                "$i" $((i % 28 + 1)) $((i % 60)) $((i % 97)) $((i % 10)) $((400 + i % 50))
        done
    } >"$file"
}
for kind in LoggedData Calibration RouteAll RouteModified Setup; do
    sample "$home/kel/$kind" "KEL-500 $kind" 120
done
for kind in LoggedSiteData LibraryNames FullSetup GeneralSetup UserGasLibrary \
    ReportDefinition LocationList SupplementalLocationList; do
    sample "$home/dax/$kind" "ORVIS Daxlume $kind" 120
done
sample "$home/files/Site notes.txt" "Site notes" 40
# About five minutes at 9600 baud: long enough to abort a send and see the analyzer's log end
# with "abort after <bytes>".
sample "$home/files/Long route.txt" "Long route" 7000

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# Starts a simulated analyzer paced at its line rate, in this shell so that it is stopped with
# the demo.
start_analyzer() {
    local model=$1 baud=$2
    shift 2
    "$sim" --model "$model" --baud "$baud" --data "$home/$model" --store "$home/$model" "$@" \
        >"$home/$model.log" 2>&1 &
    pids+=($!)
}

# The terminal the analyzer listens on: the first line it prints.
line_of() {
    local log="$home/$1.log"
    for _ in $(seq 50); do
        [ -s "$log" ] && { head -n 1 "$log"; return; }
        sleep 0.1
    done
    echo "demo: the simulated $1 analyzer did not start, see $log" >&2
    exit 1
}
start_analyzer kel 9600 --adapter "$home/dev" --control "$home/kel.ctl"
start_analyzer dax 19200
line_of kel >/dev/null
dax_line=$(line_of dax)
# COM1 names the adapter's ttyUSB device, as a user might: that name changes on a replug, and
# the program then offers the adapter's stable by-id link instead.
kel_line="$home/dev/ttyUSB0"

# Sets one value of the settings file, keeping everything else the user changed in the demo.
set_value() {
    local section=$1 key=$2 value=$3
    touch "$settings"
    awk -v section="[$section]" -v key="$key" -v value="$value" '
        function put() { print key "=" value; done = 1 }
        $0 == section { inside = 1; print; next }
        /^\[/ { if (inside && !done) put(); inside = 0 }
        inside && index($0, key "=") == 1 { if (!done) put(); next }
        { print }
        END { if (!done) { if (!inside) print section; put() } }
    ' "$settings" >"$settings.new"
    mv "$settings.new" "$settings"
}
set_value Ports COM1 "$kel_line"
set_value Ports COM2 "$dax_line"
if ! grep -q '^Analyzer=' "$settings"; then
    set_value Serial Analyzer 1
    set_value Serial Kel_Port 1
    set_value Serial Kel_Baud 9600
    set_value Serial Dax_Port 2
    set_value Serial Dax_Baud 19200
    set_value Serial Compat True
    set_value Files StartupDir "$home/files"
fi

echo "KEL-500 analyzer on COM1 ($kel_line), ORVIS Daxlume on COM2 ($dax_line)."
echo "Settings and files in $home; the analyzers keep what you send in $home/kel and $home/dax,"
echo "and log what they hear in $home/kel.log and $home/dax.log."
echo "Unplug the KEL adapter: echo unplug > $home/kel.ctl; plug it back: echo plug > $home/kel.ctl"
echo "Every transfer is recorded in $home/data/Korvex/transfers.log (Transfer > Transfer History)."
# In the background, so that stopping the demo (Ctrl+C) stops the program and the analyzers.
XDG_CONFIG_HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
    KZ_DEVICE_FOLDER="$home/dev" "$program" &
pids+=($!)
wait "$!"
