#!/bin/bash
# The include check on small trees beside a copy of HACKING.md: each case must fail with its own
# message, and the clean tree must pass, so a check that stopped looking would show here.
#
#     include-check-cases.sh <include-check> <source root> <QtWidgets include folder>
set -u
check=$1 root=$2 widgets=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# A tree of one source file a layer, each including only the one below it.
clean_tree() {
    local tree=$1
    mkdir -p "$tree"
    cp "$root/HACKING.md" "$tree/"
    local below=""
    for layer in platform core ui help transfer mainwindow; do
        mkdir -p "$tree/$layer"
        if [ -n "$below" ]; then
            printf '#include "%s/A.h"\n' "$below" >"$tree/$layer/A.h"
        else
            : >"$tree/$layer/A.h"
        fi
        below=$layer
    done
    mkdir -p "$tree/app"
    printf '#include "mainwindow/A.h"\n' >"$tree/app/main.cpp"
}

expect() {
    local what=$1 tree=$2 rc=$3 message=$4 output status
    output=$("$check" "$tree" "$widgets" 2>&1)
    status=$?
    if [ "$status" -ne "$rc" ] || ! grep -qF -- "$message" <<<"$output"; then
        echo "FAIL $what: exit $status (wanted $rc), output:"
        echo "$output"
        failures=$((failures + 1))
    fi
}

clean_tree "$scratch/clean"
expect "a clean tree" "$scratch/clean" 0 "0 wrong includes, 0 folders out of place"

clean_tree "$scratch/up"
printf '#include "ui/A.h"\n' >>"$scratch/up/core/A.h"
expect "an include up a layer" "$scratch/up" 1 "core/A.h:2: includes ui/A.h"

clean_tree "$scratch/across"
mkdir -p "$scratch/across/route"
printf '#include "transfer/A.h"\n' >"$scratch/across/route/A.h"
expect "an include across features" "$scratch/across" 1 "route/A.h:1: includes transfer/A.h"

clean_tree "$scratch/widgets"
printf '#include <QWidget>\n' >>"$scratch/widgets/core/A.h"
expect "a widget header in the core" "$scratch/widgets" 1 "core/A.h:2: includes <QWidget>"

clean_tree "$scratch/stray"
mkdir -p "$scratch/stray/misc"
: >"$scratch/stray/misc/B.cpp"
expect "a folder that is no layer" "$scratch/stray" 1 "misc/: holds sources but is no layer"

clean_tree "$scratch/inapp"
: >"$scratch/inapp/app/Other.cpp"
expect "a second file in app/" "$scratch/inapp" 1 "app/Other.cpp:0: app/ holds only main.cpp"

clean_tree "$scratch/table"
sed -i '/^| `route\/` |/d' "$scratch/table/HACKING.md"
expect "a table without a layer" "$scratch/table" 1 "HACKING.md: its table of layers"

exit $((failures > 0))
