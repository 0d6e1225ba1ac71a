#!/usr/bin/env bash
# Runs the discovery benchmark on private networks (needs root): first the benchmark in a "pc"
# namespace, the device simulator in a "dev" namespace, joined by a veth pair, as the end-to-end
# tests run; then zendrika-flood there for the flood, and for a flood of distinct replies that
# goes on after the window's table is full (the window's peak memory beside its peak with a table
# just full); then a PC with eight adapters and a fleet of 1,000 devices behind each. Prints the
# figures.
#   scripts/bench-discovery.sh                  builds and runs the release build (build/release)
#   scripts/bench-discovery.sh BUILD_DIR [...]  runs an existing build; further arguments (such as
#                                               --runs N) go to the benchmark; --past-full N runs
#                                               only the flood past a full table, N replies
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" != 0 ]; then
    echo "bench-discovery.sh: the private network needs root" >&2
    exit 1
fi
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
    build="$1"
    shift
else
    build=build/release
    cmake --preset release >/dev/null
    cmake --build --preset release --target bench_discovery zendrika-devicesim zendrika-flood
fi
build="$(cd "$build" && pwd)"
for file in "$build/bench/bench_discovery" "$build/bench/zendrika-flood" \
    "$build/tools/devicesim/zendrika-devicesim"; do
    if [ ! -x "$file" ]; then
        echo "bench-discovery.sh: $file is not built" >&2
        exit 1
    fi
done

export QT_QPA_PLATFORM=offscreen
export ZENDRIKA_DEVICESIM="$build/tools/devicesim/zendrika-devicesim"
# Each part runs whatever became of the one before; the exit status says whether all ran.
failed=0
tests/support/netns-run.sh "$build/bench/bench_discovery" "$@" || failed=1
for argument in "$@"; do
    if [ "$argument" = --past-full ]; then
        exit "$failed"
    fi
done
ZENDRIKA_FANOUT_COUNT=8 tests/support/netns-run.sh --layout fanout \
    "$build/bench/bench_discovery" --adapters 8 "$@" || failed=1
if [ "$failed" != 0 ]; then
    echo "bench-discovery.sh: a part did not run to its end (see above)" >&2
fi
exit "$failed"
