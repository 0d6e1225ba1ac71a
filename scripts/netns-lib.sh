# Sourced, not run: the two-host private network that the demo, the end-to-end tests and the
# benchmarks share.
#   pc  10.9.0.1/24 (veth zkpc)  <---->  dev 10.9.0.2/24 (veth zkdev)
# A default route out of each veth gives the limited broadcast 255.255.255.255 a way out.

# zk_make_pair PC_NAMESPACE DEV_NAMESPACE: fails (non-zero) when a namespace cannot be made.
zk_make_pair() {
    local pc="$1" dev="$2" tag="$$"
    ip netns add "$pc" || return 1
    ip netns add "$dev" || return 1
    ip link add "zkpc$tag" netns "$pc" type veth peer name "zkdev$tag" netns "$dev" || return 1
    ip -n "$pc" link set lo up
    ip -n "$dev" link set lo up
    ip -n "$pc" link set "zkpc$tag" name zkpc
    ip -n "$dev" link set "zkdev$tag" name zkdev
    ip -n "$pc" addr add 10.9.0.1/24 dev zkpc
    ip -n "$dev" addr add 10.9.0.2/24 dev zkdev
    ip -n "$pc" link set zkpc up
    ip -n "$dev" link set zkdev up
    ip -n "$pc" route add default dev zkpc
    ip -n "$dev" route add default dev zkdev
}

# zk_delete_pair NAMESPACE...: ends what still runs inside (a browser started for a device's
# page, say) and deletes the namespaces, which takes the veth pair with them.
zk_delete_pair() {
    local ns
    for ns in "$@"; do
        ip netns pids "$ns" 2>/dev/null | xargs -r kill 2>/dev/null || true
        ip netns del "$ns" 2>/dev/null || true
    done
}
