#!/usr/bin/env bash
# Memory of a watch under a flood (needs root for the private network): zendrika-cli watch
# --interval 2 with a record of its own, against 2 devices and a simulated flood of 2,000 MACs
# never heard before at every round, beside the same run's watch of a flood that answers with the
# same 2,000 MACs every round (the reference). Prints the resident set at the first round, every
# 20 s and at the end, the peak, and the events the watch printed; then the window's Watch over
# the same two floods (bench_watchmemory, the real window over the same network). Judges nothing.
#   scripts/bench-watch.sh [--seconds N] [--flood N] [BUILD_DIR]   (default: builds build/release)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
flood=2000
build=""
while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) seconds="$2" && shift 2 ;;
    --flood) flood="$2" && shift 2 ;;
    -*) echo "usage: $0 [--seconds N] [--flood N] [BUILD_DIR]" >&2 && exit 2 ;;
    *) build="$1" && shift ;;
    esac
done
if [ "$(id -u)" != 0 ]; then
    echo "bench-watch.sh: the private network needs root" >&2
    exit 1
fi
if [ -z "$build" ]; then
    build=build/release
    cmake --preset release >/dev/null
    cmake --build --preset release --target zendrika-cli zendrika-devicesim bench_watchmemory
fi
build="$(cd "$build" && pwd)"
cli="$build/zendrika-cli"
sim="$build/tools/devicesim/zendrika-devicesim"
window="$build/bench/bench_watchmemory"
for file in "$cli" "$sim" "$window"; do
    if [ ! -x "$file" ]; then
        echo "bench-watch.sh: $file is not built" >&2
        exit 1
    fi
done

# shellcheck source=netns-lib.sh
. scripts/netns-lib.sh
pc="zk-wpc-$$"
dev="zk-wdev-$$"
work="$(mktemp -d)"
# The flood's devices go into records of the run's own, never the user's.
export XDG_DATA_HOME="$work/data"
simpid=""
watchpid=""
cleanup() {
    [ -n "$watchpid" ] && kill "$watchpid" 2>/dev/null && wait "$watchpid" 2>/dev/null
    [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
    zk_delete_pair "$pc" "$dev"
    rm -rf "$work"
}
trap cleanup EXIT
zk_make_pair "$pc" "$dev"

# The resident set or the peak of a process, in MB.
memory() { awk -v key="$2:" '$1 == key { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# One watch against the simulator started with the arguments given: a line of figures.
watch_under() {
    local label="$1"
    shift
    rm -f "$work/ready"
    ip netns exec "$dev" "$sim" --devices 2 --unconfigured 1 --burst "$@" \
        --ready-file "$work/ready" &
    simpid=$!
    for _ in $(seq 100); do [ -e "$work/ready" ] && break; sleep 0.05; done
    # `ip netns exec` becomes the program, so the pid is the watch's own.
    ip netns exec "$pc" "$cli" watch --interval 2 --format jsonl \
        --record "$work/$label.sqlite" >"$work/$label.jsonl" 2>"$work/$label.err" &
    watchpid=$!
    local samples elapsed=2 next
    sleep "$elapsed"
    samples="$(memory "$watchpid" VmRSS)"
    while [ "$elapsed" -lt "$seconds" ]; do
        next=$(((elapsed / 20 + 1) * 20))
        [ "$next" -gt "$seconds" ] && next="$seconds"
        sleep $((next - elapsed))
        elapsed="$next"
        samples="$samples $(memory "$watchpid" VmRSS)"
    done
    local peak
    peak="$(memory "$watchpid" VmHWM)"
    kill -TERM "$watchpid"
    wait "$watchpid" || true
    watchpid=""
    kill "$simpid"
    wait "$simpid" 2>/dev/null || true
    simpid=""
    printf '  %-38s %-28s %8s %8s\n' "$label" "$samples" "$peak" "$(wc -l <"$work/$label.jsonl")"
}

echo "zendrika-cli watch --interval 2 for $seconds s, 2 devices and a flood of $flood MACs a round:"
printf '  %-38s %-28s %8s %8s\n' "" "RSS MB (2 s, every 20 s, end)" "peak MB" "events"
watch_under "same MACs every round (reference)" --devices $((flood + 2))
watch_under "$flood new MACs every round" --fresh-macs "$flood"

echo "the window's Watch at 2 s for $seconds s, the same floods:"
printf '  %-38s %-28s %8s %8s\n' "" "RSS MB (2 s, every 20 s, end)" "peak MB" "rows"
mkdir -m 700 "$work/run"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" ZENDRIKA_DEVICE_NETNS="$dev" \
    ZENDRIKA_DEVICESIM="$sim"
for shape in "" --fresh; do
    # shellcheck disable=SC2086 # the shape is one word or none
    ip netns exec "$pc" "$window" --flood "$flood" --seconds "$seconds" $shape
done
