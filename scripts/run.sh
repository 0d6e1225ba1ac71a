#!/usr/bin/env bash
# Builds and starts the program.
#   scripts/run.sh         (as root) on a private network laid out as a technician's laptop: the
#                          program in one network namespace whose uplink holds the default route,
#                          five simulated devices (one without an address) behind its second
#                          adapter; the namespaces go when the program ends or on Ctrl-C.
#   scripts/run.sh --lan   on this machine's real network, without simulated devices.
# The program shows on the caller's X display (DISPLAY, XAUTHORITY); QT_QPA_PLATFORM is passed on.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/run.sh [--lan]"; }
mode=netns
case "${1:-}" in
    "") ;;
    --lan) mode=lan ;;
    -h | --help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
esac
if [ "$mode" = netns ] && [ "$(id -u)" != 0 ]; then
    echo "run.sh: the private network needs root: sudo scripts/run.sh (or scripts/run.sh --lan)" >&2
    exit 1
fi

# Under sudo, build and run as the user who asked, so that the build tree stays theirs and the
# program opens their display with their own X authority.
run_as=()
if [ "$(id -u)" = 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    run_as=(runuser -u "$SUDO_USER" --)
    # Under sudo HOME is root's, so Xlib would look for root's authority file.
    user_home="$(getent passwd "$SUDO_USER" | cut -d: -f6)"
    if [ -z "${XAUTHORITY:-}" ] && [ -f "$user_home/.Xauthority" ]; then
        export XAUTHORITY="$user_home/.Xauthority"
    fi
fi

scripts/install-deps.sh
"${run_as[@]}" cmake --preset release >/dev/null
"${run_as[@]}" cmake --build --preset release
program="$PWD/build/release/zendrika"
simulator="$PWD/build/release/tools/devicesim/zendrika-devicesim"

if [ "$mode" = lan ]; then
    exec "${run_as[@]}" "$program"
fi

if [[ "${DISPLAY:-}" == ?*:* && "${DISPLAY%%:*}" != unix ]]; then
    echo "run.sh: DISPLAY=$DISPLAY is reached over TCP, which the private network cannot reach;" \
        "use --lan or a local display" >&2
fi
# shellcheck source=netns-lib.sh
. scripts/netns-lib.sh
id=$$
pc="zk-demo-pc-$id"
dev="zk-demo-dev-$id"
up="zk-demo-up-$id"
work="$(mktemp -d)"
sim_pid=""
app_pid=""
cleanup() {
    trap - EXIT INT TERM
    for pid in $app_pid $sim_pid; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $app_pid $sim_pid; do
        wait "$pid" 2>/dev/null || true
    done
    # Anything the program started inside (a browser, say) must not outlive its namespace.
    zk_delete_pair "$pc" "$dev" "$up"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# As on a technician's laptop: the uplink (wan0) holds the default route, the devices are on the
# cable of a second adapter (lab0).
zk_make_uplinked "$pc" "$up" "$dev"

ip netns exec "$dev" "$simulator" --devices 5 --unconfigured 1 --delay-ms 10-150 \
    --ready-file "$work/ready" &
sim_pid=$!
for _ in $(seq 50); do
    if [ -e "$work/ready" ] || ! kill -0 "$sim_pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if [ ! -e "$work/ready" ]; then
    echo "run.sh: the device simulator did not start" >&2
    exit 1
fi
echo "run.sh: 5 simulated devices on 10.9.0.0/24 behind lab0, the uplink wan0 holding the" \
    "default route; the program runs in namespace $pc"

# In the background so that a signal to this script is handled at once rather than after the
# program ends; the environment, DISPLAY and XAUTHORITY included, passes through ip netns exec.
ip netns exec "$pc" "${run_as[@]}" "$program" &
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=""
exit "$status"
