#!/usr/bin/env bash
# Runs one command on the private two-host network of scripts/netns-lib.sh: in the "pc"
# namespace, with a "dev" namespace beside it for simulated devices.
# The command learns the device side's namespace from ZENDRIKA_DEVICE_NETNS. Exit code 77 (CTest
# skip) where namespaces cannot be made (not root, no iproute2).
set -u
if [ "$(id -u)" != 0 ] || ! command -v ip >/dev/null 2>&1; then
    echo "SKIP: private network namespaces need root and iproute2" >&2
    exit 77
fi
# shellcheck source=../../scripts/netns-lib.sh
. "$(dirname "$0")/../../scripts/netns-lib.sh"
id=$$
pc="zk-pc-$id"
dev="zk-dev-$id"
trap 'zk_delete_pair "$pc" "$dev"' EXIT
zk_make_pair "$pc" "$dev" || exit 77
export ZENDRIKA_PC_NETNS="$pc" ZENDRIKA_DEVICE_NETNS="$dev"
ip netns exec "$pc" "$@"
