#!/usr/bin/env bash
# A 1,000-device burst received by the socket layer alone, over Winsock under Wine and over the
# POSIX layer on Linux, on the same private network against the same simulated fleet (needs
# root). Prints the figures of both.
#   scripts/bench-windows.sh [--runs N] [--devices N]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=3 devices=1000
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs="$2" && shift 2 ;;
    --devices) devices="$2" && shift 2 ;;
    *) echo "usage: $0 [--runs N] [--devices N]" >&2 && exit 2 ;;
    esac
done
if [ "$(id -u)" != 0 ]; then
    echo "bench-windows.sh: the private network needs root" >&2
    exit 1
fi

cmake --preset ci >/dev/null
cmake --build --preset ci --target zendrika-devicesim bench_socketburst
cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross --target bench_socketburst

state="$PWD/build/windows-cross/wine-bench"
net=tests/windows/wine-net.sh
trap '"$net" down one "$state"' EXIT
"$net" up one "$state"
pc="" lab0="" # set by the network's env file
# shellcheck disable=SC1091
. "$state/one/env"

ip netns exec "$lab0" build/ci/tools/devicesim/zendrika-devicesim --devices "$devices" \
    --unconfigured 0 --burst --ready-file "$state/sim-ready" >/dev/null 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null; "$net" down one "$state"; rm -f "$state/sim-ready"' EXIT
for _ in $(seq 100); do [ -e "$state/sim-ready" ] && break; sleep 0.1; done

ip netns exec "$pc" build/ci/bench/socketburst/bench_socketburst --runs "$runs" --devices "$devices"
ZENDRIKA_WINE_STATE="$state" ZENDRIKA_WINE_NET=one tests/windows/wine-run.sh \
    build/windows-cross/bench/socketburst/bench_socketburst.exe --runs "$runs" --devices "$devices"
