#!/usr/bin/env bash
# Builds the given targets of a configured build tree and prints only what says something: the
# compiler's messages and the objects being built, not a line for each target already up to date.
set -o pipefail
build=$1
shift
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "$@" -- --no-print-directory 2>&1 |
    { grep -v -E '^(\[ *[0-9]+%\] )?(Built target|Automatic (MOC|RCC) for target)' || true; }
