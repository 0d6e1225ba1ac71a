#!/usr/bin/env bash
# Runs the address-check benchmark on a private network (needs root to build it; the probe itself
# runs without privilege): a whole /24 probed at once beside one candidate alone; then the growth,
# 1,000 candidates of a /22 in rounds the kernel's neighbour table holds, beside the /24. The
# verdicts that differ from the kernel's account (entries the kernel collected) go to
# BUILD_DIR/bench-freeaddr.log, their number to the table.
#   scripts/bench-freeaddr.sh                  builds and runs the release build (build/release)
#   scripts/bench-freeaddr.sh BUILD_DIR [...]  runs an existing build; further arguments (such as
#                                              --runs N) go to the benchmark
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" != 0 ]; then
    echo "bench-freeaddr.sh: the private network needs root" >&2
    exit 1
fi
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
    build="$1"
    shift
else
    build=build/release
    cmake --preset release >/dev/null
    cmake --build --preset release --target bench_addressprobe
fi
build="$(cd "$build" && pwd)"
if [ ! -x "$build/bench/bench_addressprobe" ]; then
    echo "bench-freeaddr.sh: $build/bench/bench_addressprobe is not built" >&2
    exit 1
fi
log="$build/bench-freeaddr.log"
: >"$log"
tests/support/netns-run.sh "$build/bench/bench_addressprobe" --log "$log" "$@"
echo
echo "growth: 1,000 candidates on a /22 beside the /24's 253 (goal: 4 times the /24 and 2 s)"
tests/support/netns-run.sh "$build/bench/bench_addressprobe" --growth --log "$log" "$@"
