#!/usr/bin/env bash
# Figures of zendrika-cli (needs root for the private network): the wall time and rows of
# `zendrika-cli search --wait 0.2` against a burst of simulated devices, and the start-up of
# `zendrika-cli --version`. Prints the figures; judges nothing.
#   scripts/bench-cli.sh [--devices N] [--runs N] [BUILD_DIR]   (default: builds build/release)
set -euo pipefail
cd "$(dirname "$0")/.."

devices=1000
runs=5
build=""
while [ $# -gt 0 ]; do
    case "$1" in
    --devices) devices="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    *) build="$1"; shift ;;
    esac
done
if [ "$(id -u)" != 0 ]; then
    echo "bench-cli.sh: the private network needs root" >&2
    exit 1
fi
if [ -z "$build" ]; then
    build=build/release
    cmake --preset release >/dev/null
    cmake --build --preset release --target zendrika-cli zendrika-devicesim
fi
build="$(cd "$build" && pwd)"
cli="$build/zendrika-cli"
sim="$build/tools/devicesim/zendrika-devicesim"

# shellcheck source=netns-lib.sh
. scripts/netns-lib.sh
pc="zk-bpc-$$"
dev="zk-bdev-$$"
work="$(mktemp -d)"
# The simulated fleet goes into a record of the run's own, never the user's.
export XDG_DATA_HOME="$work/data"
simpid=""
cleanup() {
    [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
    zk_delete_pair "$pc" "$dev"
    rm -rf "$work"
}
trap cleanup EXIT
zk_make_pair "$pc" "$dev"

ip netns exec "$dev" "$sim" --devices "$devices" --unconfigured 0 --burst \
    --ready-file "$work/ready" &
simpid=$!
for _ in $(seq 100); do [ -e "$work/ready" ] && break; sleep 0.05; done

now() { date +%s%N; }
echo "search --wait 0.2 against $devices devices (burst), $runs runs:"
for run in $(seq "$runs"); do
    start=$(now)
    ip netns exec "$pc" "$cli" search --wait 0.2 --format csv >"$work/out.csv" || true
    end=$(now)
    rows=$(($(wc -l <"$work/out.csv") - 1))
    printf '  run %d: %4d ms wall, %d rows\n' "$run" $(((end - start) / 1000000)) "$rows"
done

# Beside /bin/true, so that what process creation costs on this machine shows.
count=200
for program in "$cli --version" /bin/true; do
    start=$(now)
    for _ in $(seq "$count"); do $program >/dev/null; done
    end=$(now)
    printf '%s: %d us per run (mean of %d)\n' "$program" $(((end - start) / 1000 / count)) "$count"
done
