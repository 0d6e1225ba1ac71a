#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs one Windows program under Wine inside the private
# network that wine-net.sh built (ZENDRIKA_WINE_STATE, ZENDRIKA_WINE_NET), with simulated devices
# behind lab0 and lab1 while it runs when ZENDRIKA_SIM_LAB0 / ZENDRIKA_SIM_LAB1 hold the
# simulator's options. Refuses to run unless the network's Wine server is inside the network:
# a program whose sockets lived outside would broadcast on the real network.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=wine-common.sh
. "$here/wine-common.sh"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

dir="${ZENDRIKA_WINE_STATE:?}/${ZENDRIKA_WINE_NET:-one}"
[ -f "$dir/env" ] || fail "no test network at $dir (run through ctest, which builds it first)"
pc="" addresses="" # set by the network's env file
# shellcheck disable=SC1091
. "$dir/env"
server="$(cat "$dir/wineserver.pid" 2>/dev/null)"
if [ -z "$server" ] || [ ! -e "/proc/$server" ]; then
    fail "the test network's Wine server is not running"
fi
[ "$(stat -L -c %i "/proc/$server/ns/net")" = "$(stat -L -c %i "/run/netns/$pc")" ] ||
    fail "the Wine server is not inside the test network $pc"

# The virtual display of xvfb.sh, for tests with the windows platform.
if [ -n "${ZENDRIKA_WINE_XVFB:-}" ]; then
    [ -s "$ZENDRIKA_WINE_XVFB/display" ] || fail "no virtual display in $ZENDRIKA_WINE_XVFB"
    DISPLAY=":$(cat "$ZENDRIKA_WINE_XVFB/display")"
    export DISPLAY
    unset XAUTHORITY
    # Wine starts its desktop process with the first window and gives up on it when it takes
    # long, as on a busy machine, failing that program's windows. Notepad starts it once per
    # network, before the program under test.
    if [ ! -e "$dir/desktop" ]; then
        for _ in 1 2 3; do
            ip netns exec "$pc" env WINEPREFIX="$dir/prefix" WINEDEBUG=-all \
                WINEDLLOVERRIDES="$wine_overrides" wine notepad.exe </dev/null >/dev/null 2>&1 &
            notepad=$!
            shown="$(timeout 30 xdotool search --sync --onlyvisible --name Notepad 2>/dev/null)"
            kill "$notepad" 2>/dev/null
            wait "$notepad" 2>/dev/null
            [ -n "$shown" ] && touch "$dir/desktop" && break
        done
        [ -e "$dir/desktop" ] || fail "Wine's desktop did not start on display $DISPLAY"
    fi
fi

run="$(mktemp -d)"
sims=()
cleanup() {
    for sim in "${sims[@]}"; do kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null; done
    rm -rf "$run"
}
trap cleanup EXIT
for adapter in LAB0 LAB1; do
    var="ZENDRIKA_SIM_$adapter" ns_var="${adapter,,}"
    [ -n "${!var:-}" ] || continue
    [ -x "${ZENDRIKA_DEVICESIM:-}" ] ||
        fail "no device simulator at '${ZENDRIKA_DEVICESIM:-}' (build the ci preset's zendrika-devicesim)"
    # shellcheck disable=SC2086 # the options are words
    ip netns exec "${!ns_var}" "$ZENDRIKA_DEVICESIM" ${!var} --ready-file "$run/$adapter" \
        </dev/null >"$run/$adapter.log" 2>&1 &
    sims+=($!)
    for _ in $(seq 100); do
        [ -e "$run/$adapter" ] && break
        sleep 0.1
    done
    [ -e "$run/$adapter" ] || fail "the simulator behind ${adapter,,} did not start: $(cat "$run/$adapter.log")"
done

# Every program under test says something when it fails. On a loaded machine Wine now and then
# ends at once with a failure status and nothing written, before the program ran: that start is
# said and made once more.
for attempt in 1 2; do
    ip netns exec "$pc" env WINEPREFIX="$dir/prefix" WINEDEBUG=-all \
        WINEDLLOVERRIDES="$wine_overrides" ZENDRIKA_WINE_ADDRESSES="$addresses" wine "$@" \
        >"$run/stdout" 2>"$run/stderr"
    status=$?
    cat "$run/stdout"
    cat "$run/stderr" >&2
    if [ "$status" = 0 ] || [ -s "$run/stdout" ] || [ -s "$run/stderr" ] || [ "$attempt" = 2 ]; then
        break
    fi
    echo "wine ended with status $status before $1 said anything; starting it once more" >&2
done
exit "$status"
