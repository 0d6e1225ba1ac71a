# shellcheck shell=bash
# Sourced, not run: what wine-net.sh and wine-run.sh share.

# No Mono or Gecko installers in the test prefixes: nothing here needs them.
wine_overrides="mscoree,mshtml="

# wine_template STATE: a Wine prefix made once per build directory and copied for each network.
# It is made in a namespace of its own with nothing but loopback.
wine_template() {
    local state="$1" ns
    [ -f "$state/template/system.reg" ] && return 0
    ns="zwinit$$"
    rm -rf "$state/template"
    ip netns add "$ns" && ip -n "$ns" link set lo up || return 1
    ip netns exec "$ns" env WINEPREFIX="$state/template" WINEDEBUG=-all \
        WINEDLLOVERRIDES="$wine_overrides" wineboot -i </dev/null >/dev/null 2>&1
    ip netns exec "$ns" env WINEPREFIX="$state/template" wineserver -w
    ip netns pids "$ns" | xargs -r kill 2>/dev/null
    ip netns del "$ns"
    [ -f "$state/template/system.reg" ]
}

# wine_wait_for_server PREFIX: waits (up to 20 s) until the prefix's server listens.
wine_wait_for_server() {
    local name socket _
    name="server-$(stat -c %D "$1")-$(printf %x "$(stat -c %i "$1")")"
    # Upstream Wine keeps the server's socket under /tmp/.wine-UID, Debian's under /tmp/wine-*.
    for _ in $(seq 200); do
        for socket in "/tmp/.wine-$(id -u)/$name/socket" /tmp/wine-*/"$name/socket"; do
            [ -S "$socket" ] && return 0
        done
        sleep 0.1
    done
    return 1
}
