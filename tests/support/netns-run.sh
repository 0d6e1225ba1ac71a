#!/usr/bin/env bash
# Runs one command on a private network of scripts/netns-lib.sh, in its "pc" namespace:
#   netns-run.sh [--layout pair|isolated|laptop|bridged|twopc|fanout|segments] COMMAND...
# (pair by default). The command learns the other namespaces from the environment:
# ZENDRIKA_PC_NETNS, ZENDRIKA_DEVICE_NETNS (the devices' side; behind lab0 on the laptop) and,
# on the laptop, ZENDRIKA_UPLINK_NETNS (behind wan0) and ZENDRIKA_DEVICE2_NETNS (behind lab1).
# The fan-out has ZENDRIKA_FANOUT_COUNT adapters (8 unless set), the device namespaces behind
# them listed by ZENDRIKA_FANOUT_NETNS (blank-separated, in adapter order). On twopc the second
# PC is ZENDRIKA_PC2_NETNS.
# On segments the command runs in the controller; ZENDRIKA_SEGMENT_COUNT segments (2 unless set),
# their jump hosts listed by ZENDRIKA_JUMP_NETNS and their devices' namespaces by
# ZENDRIKA_SEGMENT_NETNS (blank-separated, segment 1 first).
# ZENDRIKA_NETNS_LAYOUT names the layout. On pair, isolated and laptop the devices' side also holds
# 10.9.0.77, a squatter that answers ARP but not the discovery protocol. Exit code 77 (CTest skip) where namespaces cannot be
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
pc2="zk-pc2-$id"
fan="zk-fan$id-"
fanout=()
jumps=()
segments=()
# The device namespaces before the jump hosts they hang off.
trap 'zk_delete_pair "$pc" "$dev" "$up" "$dev2" "$pc2" "${fanout[@]}" "${segments[@]}" "${jumps[@]}"' EXIT
case "$layout" in
pair | isolated | bridged) "zk_make_$layout" "$pc" "$dev" || exit 77 ;;
laptop)
    zk_make_laptop "$pc" "$up" "$dev" "$dev2" || exit 77
    export ZENDRIKA_UPLINK_NETNS="$up" ZENDRIKA_DEVICE2_NETNS="$dev2"
    ;;
twopc)
    zk_make_twopc "$pc" "$pc2" "$dev" || exit 77
    export ZENDRIKA_PC2_NETNS="$pc2"
    ;;
fanout)
    count="${ZENDRIKA_FANOUT_COUNT:-8}"
    for ((i = 0; i < count; i++)); do
        fanout+=("$fan$i")
    done
    zk_make_fanout "$pc" "$fan" "$count" || exit 77
    export ZENDRIKA_FANOUT_NETNS="${fanout[*]}"
    ;;
segments)
    count="${ZENDRIKA_SEGMENT_COUNT:-2}"
    for ((i = 1; i <= count; i++)); do
        jumps+=("zk-jump$id-$i")
        segments+=("zk-seg$id-$i")
    done
    zk_make_segments "$pc" "zk-jump$id-" "zk-seg$id-" "$count" || exit 77
    export ZENDRIKA_JUMP_NETNS="${jumps[*]}" ZENDRIKA_SEGMENT_NETNS="${segments[*]}"
    ;;
*)
    echo "netns-run.sh: unknown layout $layout" >&2
    exit 2
    ;;
esac
export ZENDRIKA_PC_NETNS="$pc" ZENDRIKA_DEVICE_NETNS="$dev" ZENDRIKA_NETNS_LAYOUT="$layout"
ip netns exec "$pc" "$@"
