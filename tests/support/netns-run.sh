#!/usr/bin/env bash
# Runs one command on a private network of scripts/netns-lib.sh, in its "pc" namespace:
#   netns-run.sh [--layout pair|isolated|laptop|bridged] COMMAND...
# (pair by default). The command learns the other namespaces from the environment:
# ZENDRIKA_PC_NETNS, ZENDRIKA_DEVICE_NETNS (the devices' side; behind lab0 on the laptop) and,
# on the laptop, ZENDRIKA_UPLINK_NETNS (behind wan0) and ZENDRIKA_DEVICE2_NETNS (behind lab1).
# ZENDRIKA_NETNS_LAYOUT names the layout. Exit code 77 (CTest skip) where namespaces cannot be
# made (not root, no iproute2).
set -u
layout=pair
if [ "${1:-}" = --layout ]; then
    layout="$2"
    shift 2
fi
if [ "$(id -u)" != 0 ] || ! command -v ip >/dev/null 2>&1; then
    echo "SKIP: private network namespaces need root and iproute2" >&2
    exit 77
fi
# shellcheck source=../../scripts/netns-lib.sh
. "$(dirname "$0")/../../scripts/netns-lib.sh"
id=$$
pc="zk-pc-$id"
dev="zk-dev-$id"
up="zk-up-$id"
dev2="zk-dev2-$id"
trap 'zk_delete_pair "$pc" "$dev" "$up" "$dev2"' EXIT
case "$layout" in
pair | isolated | bridged) "zk_make_$layout" "$pc" "$dev" || exit 77 ;;
laptop)
    zk_make_laptop "$pc" "$up" "$dev" "$dev2" || exit 77
    export ZENDRIKA_UPLINK_NETNS="$up" ZENDRIKA_DEVICE2_NETNS="$dev2"
    ;;
*)
    echo "netns-run.sh: unknown layout $layout" >&2
    exit 2
    ;;
esac
export ZENDRIKA_PC_NETNS="$pc" ZENDRIKA_DEVICE_NETNS="$dev" ZENDRIKA_NETNS_LAYOUT="$layout"
ip netns exec "$pc" "$@"
