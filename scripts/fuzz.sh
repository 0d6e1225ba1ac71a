#!/usr/bin/env bash
# Runs the libFuzzer targets: the datagram decoder for the given number of seconds (default 60),
# the rtnetlink and os-release readers for half that each. Each runs on a working copy of its
# seed corpus under build/fuzz/, so what it learns is kept between runs but never committed. The
# os-release reader's seeds are the release files of the tests.
# Fails as soon as a target finds a crash, leaving the input as build/fuzz/TARGET-crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
half=$(((seconds + 1) / 2))
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_decode_datagram fuzz_rtnetlink fuzz_osrelease

# run TARGET SEEDS WORK SECONDS [libFuzzer options...]
run() {
    local target="$1" seeds="$2" work="$3" time="$4"
    shift 4
    mkdir -p "$work"
    cp -n "$seeds"/* "$work"/ 2>/dev/null || true
    echo "== $target for ${time}s on $work"
    build/fuzz/fuzz/"$target" -max_total_time="$time" -artifact_prefix=build/fuzz/"$target"- \
        "$@" "$work"
}

run fuzz_decode_datagram fuzz/corpus build/fuzz/corpus "$seconds" -max_len=1100
run fuzz_rtnetlink fuzz/corpus-rtnetlink build/fuzz/corpus-rtnetlink "$half" -max_len=4096
run fuzz_osrelease tests/data/os-release build/fuzz/corpus-osrelease "$half" -max_len=2048
