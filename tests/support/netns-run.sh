#!/usr/bin/env bash
# Runs one command on a private two-host network: a "pc" namespace, where the command runs, and a
# "dev" namespace for simulated devices, joined by a veth pair. Each side has a default route out
# of its veth so that the limited broadcast 255.255.255.255 has a way out.
#   pc  10.9.0.1/24 (veth zkpc)  <---->  dev 10.9.0.2/24 (veth zkdev)
# The command learns the device side's namespace from ZENDRIKA_DEVICE_NETNS. Exit code 77 (CTest
# skip) where namespaces cannot be made (not root, no iproute2).
set -u
if [ "$(id -u)" != 0 ] || ! command -v ip >/dev/null 2>&1; then
    echo "SKIP: private network namespaces need root and iproute2" >&2
    exit 77
fi
id=$$
pc="zk-pc-$id"
dev="zk-dev-$id"
cleanup() {
    ip netns pids "$dev" 2>/dev/null | xargs -r kill 2>/dev/null
    ip netns del "$pc" 2>/dev/null
    ip netns del "$dev" 2>/dev/null
}
trap cleanup EXIT
ip netns add "$pc" && ip netns add "$dev" || exit 77
ip link add "zkpc$id" netns "$pc" type veth peer name "zkdev$id" netns "$dev" || exit 77
ip -n "$pc" link set lo up
ip -n "$dev" link set lo up
ip -n "$pc" link set "zkpc$id" name zkpc
ip -n "$dev" link set "zkdev$id" name zkdev
ip -n "$pc" addr add 10.9.0.1/24 dev zkpc
ip -n "$dev" addr add 10.9.0.2/24 dev zkdev
ip -n "$pc" link set zkpc up
ip -n "$dev" link set zkdev up
ip -n "$pc" route add default dev zkpc
ip -n "$dev" route add default dev zkdev
export ZENDRIKA_PC_NETNS="$pc" ZENDRIKA_DEVICE_NETNS="$dev"
ip netns exec "$pc" "$@"
