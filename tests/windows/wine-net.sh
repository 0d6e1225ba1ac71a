#!/usr/bin/env bash
# Builds (up) or removes (down) one private network for the Windows tests and starts its Wine
# server inside it; CTest runs it as the fixture of the tests on that network.
#   wine-net.sh up|down one|three STATE_DIRECTORY
#
#   one    pc lab0 10.9.0.1/24, default via 10.9.0.254      <-> lab0 devices 10.9.0.2/24
#   three  pc wan0 192.168.50.10/24, default via 192.168.50.1 <-> uplink 192.168.50.1/24
#          pc lab0 10.9.0.1/24                              <-> lab0 devices 10.9.0.2/24
#          pc lab1 without any IPv4 address                 <-> lab1 devices 10.30.0.2/24
#
# Wine makes its sockets in its server process, not in the program that asks for them: the
# server is therefore started here, inside the PC namespace, on a Wine prefix used only there,
# and kept for the whole run (which also spares every test Wine's start-up). Its output goes to
# /dev/null, or CTest would wait on the open pipe for ever.
set -u
action="$1" topology="$2" state="$3"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=wine-common.sh
. "$here/wine-common.sh"

if [ "$(id -u)" != 0 ] || ! command -v ip >/dev/null || ! command -v wine >/dev/null; then
    echo "FAIL: the Windows tests need root, iproute2 and Wine" >&2
    exit 1
fi

down() {
    if [ -f "$dir/env" ]; then
        # shellcheck disable=SC1091
        . "$dir/env"
        [ -f "$dir/wineserver.pid" ] && kill "$(cat "$dir/wineserver.pid")" 2>/dev/null
        for ns in $namespaces; do
            ip netns pids "$ns" 2>/dev/null | xargs -r kill 2>/dev/null
            ip netns del "$ns" 2>/dev/null
        done
    fi
    rm -f "$dir/env" "$dir/wineserver.pid" "$dir/desktop"
}

# cable NS_A NAME_A NS_B NAME_B [MAC_A]: a veth pair between two namespaces, both ends up.
cables=0
cable() {
    local a="zwa$tag$cables" b="zwb$tag$cables"
    cables=$((cables + 1))
    ip link add "$a" netns "$1" type veth peer name "$b" netns "$3" || return 1
    ip -n "$1" link set "$a" name "$2" || return 1
    ip -n "$3" link set "$b" name "$4" || return 1
    [ -z "${5:-}" ] || ip -n "$1" link set "$2" address "$5" || return 1
    ip -n "$1" link set "$2" up && ip -n "$3" link set "$4" up
}

# devices NS ADDRESS/PREFIX: the devices' end; their route out lets the simulator broadcast.
devices() {
    ip -n "$1" addr add "$2" dev zkdev && ip -n "$1" route add default dev zkdev
}

up() {
    local pc="zw$tag-pc-$topology" lab0="zw$tag-lab0-$topology"
    local lab1="zw$tag-lab1-$topology" wan="zw$tag-wan-$topology"
    local namespaces="$pc $lab0" addresses="10.9.0.1"
    [ "$topology" = three ] && namespaces="$namespaces $lab1 $wan" &&
        addresses="10.9.0.1 192.168.50.10"
    for ns in $namespaces; do
        ip netns add "$ns" && ip -n "$ns" link set lo up || return 1
    done
    printf 'namespaces="%s"\npc=%s\nlab0=%s\nlab1=%s\naddresses="%s"\n' \
        "$namespaces" "$pc" "$lab0" "$lab1" "$addresses" >"$dir/env"

    cable "$pc" lab0 "$lab0" zkdev 02:7a:00:00:00:10 || return 1
    ip -n "$pc" addr add 10.9.0.1/24 dev lab0 || return 1
    devices "$lab0" 10.9.0.2/24 || return 1
    if [ "$topology" = one ]; then
        # A gateway nobody holds, not "default dev lab0": with a route without a gateway Wine's
        # GetAdaptersAddresses fails (error 13) when it reads the prefixes. A Wine quirk; a
        # Windows PC on an isolated network simply has no default route.
        ip -n "$pc" route add default via 10.9.0.254 dev lab0 || return 1
    else
        cable "$pc" wan0 "$wan" zkdev 02:7a:00:00:00:20 || return 1
        cable "$pc" lab1 "$lab1" zkdev 02:7a:00:00:00:30 || return 1
        ip -n "$pc" addr add 192.168.50.10/24 dev wan0 || return 1
        ip -n "$pc" route add default via 192.168.50.1 dev wan0 || return 1
        devices "$wan" 192.168.50.1/24 || return 1
        devices "$lab1" 10.30.0.2/24 || return 1
    fi

    wine_template "$state" || return 1
    rm -rf "$dir/prefix"
    cp -a "$state/template" "$dir/prefix" || return 1
    ip netns exec "$pc" env WINEPREFIX="$dir/prefix" WINEDEBUG=-all \
        wineserver -f -p </dev/null >/dev/null 2>&1 &
    echo $! >"$dir/wineserver.pid"
    wine_wait_for_server "$dir/prefix" || return 1
    # The first program starts Wine's services (the adapter reader among them) in here too.
    ip netns exec "$pc" env WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="$wine_overrides" \
        wine cmd.exe /c exit 0 </dev/null >/dev/null 2>&1
}

tag="$(printf %s "$state" | md5sum | cut -c1-5)"
dir="$state/$topology"
mkdir -p "$dir"
case "$action" in
up)
    down
    if ! up; then
        echo "FAIL: the $topology network for the Windows tests could not be built" >&2
        down
        exit 1
    fi
    ;;
down) down ;;
*) echo "usage: $0 up|down one|three STATE_DIRECTORY" >&2 && exit 2 ;;
esac
