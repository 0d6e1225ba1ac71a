# shellcheck shell=bash
# Sourced, not run: the private networks that the demo, the end-to-end tests and the benchmarks
# build, as technicians have them. Every device namespace stands for devices with one port: its
# route out of that port lets the simulator answer by broadcast, as a device without an address
# does. The PC namespace gets a default route only where the case has an uplink.
#
#   pair      pc 10.9.0.1/24 (zkpc) <-> dev 10.9.0.2/24 and 10.9.0.77/24 (zkdev)
#   isolated  the pair without any default route in the PC: a commissioning network with a
#             static address and no gateway
#   laptop    pc wan0 192.168.50.10/24, default route via 192.168.50.1 <-> uplink ns
#                                                         192.168.50.1/24 (zkwan)
#             pc lab0 10.9.0.1/24, no route beyond its subnet        <-> dev 10.9.0.2/24 and
#                                                                      10.9.0.77/24 (zkdev)
#             pc lab1 without any IPv4 address                       <-> dev2 10.30.0.2/24 (zkdev)
#   uplinked  the laptop's wan0 and lab0 only: the devices behind a second adapter while the
#             uplink holds the default route
#   bridged   pc zkpc 10.9.0.1/24 and zkpc2 10.9.0.3/24, both cabled to bridge zkbr in dev
#             (10.9.0.2/24): two adapters of the PC on one segment
#   twopc     pc zkpc 10.9.0.1/24 and pc2 zkpc 10.9.0.3/24, two PCs cabled to bridge zkbr in dev
#             (10.9.0.2/24): two technicians commissioning one cabinet at once
#   fanout    pc lan0..lanN-1 10.(100+i).0.1/24 <-> one device namespace each, 10.(100+i).0.2/24
#   segments  a controller with N jump hosts, one per segment (i from 1 to N): controller
#             seg<i> 192.168.(70+i).1/24 <-> jump host uplink 192.168.(70+i).2/24, and jump host
#             lab0 10.(40+i).0.1/24 <-> its devices 10.(40+i).0.2/24; no routes between them
#
# 10.9.0.77 on the devices' cable is a squatter: a host that holds an address there and answers
# ARP, but not the discovery protocol (a PC or printer someone plugged in), so that the address
# checks meet one.

zk_cable_count=0

# zk_cable NS_A NAME_A NS_B NAME_B: a cable (veth pair) between two namespaces, both ends up.
# The pair is made under short unique names and renamed inside each namespace, so that builds
# running side by side never clash.
zk_cable() {
    local a="zka$$x$zk_cable_count" b="zkb$$x$zk_cable_count"
    zk_cable_count=$((zk_cable_count + 1))
    ip link add "$a" netns "$1" type veth peer name "$b" netns "$3" || return 1
    ip -n "$1" link set "$a" name "$2" || return 1
    ip -n "$3" link set "$b" name "$4" || return 1
    ip -n "$1" link set "$2" up || return 1
    ip -n "$3" link set "$4" up
}

# zk_namespace NAME...: new namespaces with loopback up.
zk_namespace() {
    local ns
    for ns in "$@"; do
        ip netns add "$ns" || return 1
        ip -n "$ns" link set lo up || return 1
    done
}

# zk_device_side NS IFACE ADDRESS/PREFIX: the devices' end of a cable.
zk_device_side() {
    ip -n "$1" addr add "$3" dev "$2" || return 1
    ip -n "$1" route add default dev "$2"
}

# zk_squatter NS IFACE: the squatter's address beside the devices' own end of the cable.
zk_squatter() {
    ip -n "$1" addr add 10.9.0.77/24 dev "$2"
}

# zk_make_isolated PC_NAMESPACE DEV_NAMESPACE: fails (non-zero) when a namespace cannot be made.
zk_make_isolated() {
    local pc="$1" dev="$2"
    zk_namespace "$pc" "$dev" || return 1
    zk_cable "$pc" zkpc "$dev" zkdev || return 1
    ip -n "$pc" addr add 10.9.0.1/24 dev zkpc || return 1
    zk_device_side "$dev" zkdev 10.9.0.2/24 || return 1
    zk_squatter "$dev" zkdev
}

# zk_make_pair PC_NAMESPACE DEV_NAMESPACE: the one-adapter pair. The program sends out of each
# adapter by name, so it needs no default route; the name stays for the callers that only need
# one adapter and one device network.
zk_make_pair() {
    zk_make_isolated "$@"
}

# zk_make_uplinked PC UPLINK DEV: the uplink and one cable to the devices.
zk_make_uplinked() {
    local pc="$1" up="$2" dev="$3"
    zk_namespace "$pc" "$up" "$dev" || return 1
    zk_cable "$pc" wan0 "$up" zkwan || return 1
    zk_cable "$pc" lab0 "$dev" zkdev || return 1
    ip -n "$pc" addr add 192.168.50.10/24 dev wan0 || return 1
    ip -n "$pc" route add default via 192.168.50.1 dev wan0 || return 1
    ip -n "$pc" addr add 10.9.0.1/24 dev lab0 || return 1
    zk_device_side "$up" zkwan 192.168.50.1/24 || return 1
    zk_device_side "$dev" zkdev 10.9.0.2/24 || return 1
    zk_squatter "$dev" zkdev
}

# zk_make_laptop PC UPLINK DEV DEV2: the three-adapter laptop.
zk_make_laptop() {
    local pc="$1" dev2="$4"
    zk_make_uplinked "$1" "$2" "$3" || return 1
    zk_namespace "$dev2" || return 1
    zk_cable "$pc" lab1 "$dev2" zkdev || return 1
    zk_device_side "$dev2" zkdev 10.30.0.2/24
}

# zk_make_fanout PC DEV_PREFIX N: N adapters, each cabled to its own device namespace
# DEV_PREFIX0 .. DEV_PREFIX(N-1).
zk_make_fanout() {
    local pc="$1" prefix="$2" count="$3" i
    zk_namespace "$pc" || return 1
    for ((i = 0; i < count; i++)); do
        zk_namespace "$prefix$i" || return 1
        zk_cable "$pc" "lan$i" "$prefix$i" zkdev || return 1
        ip -n "$pc" addr add "10.$((100 + i)).0.1/24" dev "lan$i" || return 1
        zk_device_side "$prefix$i" zkdev "10.$((100 + i)).0.2/24" || return 1
    done
}

# zk_make_segments CONTROLLER JUMP_PREFIX DEV_PREFIX N: N segments, each a jump host
# JUMP_PREFIX<i> cabled to the controller and to its own device namespace DEV_PREFIX<i>.
zk_make_segments() {
    local ctl="$1" jump="$2" dev="$3" count="$4" i
    zk_namespace "$ctl" || return 1
    for ((i = 1; i <= count; i++)); do
        zk_namespace "$jump$i" "$dev$i" || return 1
        zk_cable "$ctl" "seg$i" "$jump$i" uplink || return 1
        ip -n "$ctl" addr add "192.168.$((70 + i)).1/24" dev "seg$i" || return 1
        ip -n "$jump$i" addr add "192.168.$((70 + i)).2/24" dev uplink || return 1
        zk_cable "$jump$i" lab0 "$dev$i" zkdev || return 1
        ip -n "$jump$i" addr add "10.$((40 + i)).0.1/24" dev lab0 || return 1
        zk_device_side "$dev$i" zkdev "10.$((40 + i)).0.2/24" || return 1
    done
}

# zk_make_bridged PC DEV: two adapters of the PC on one switched segment.
zk_make_bridged() {
    local pc="$1" dev="$2"
    zk_namespace "$pc" "$dev" || return 1
    ip -n "$dev" link add zkbr type bridge || return 1
    ip -n "$dev" link set zkbr up || return 1
    zk_cable "$pc" zkpc "$dev" zkport1 || return 1
    zk_cable "$pc" zkpc2 "$dev" zkport2 || return 1
    ip -n "$dev" link set zkport1 master zkbr || return 1
    ip -n "$dev" link set zkport2 master zkbr || return 1
    ip -n "$pc" addr add 10.9.0.1/24 dev zkpc || return 1
    ip -n "$pc" addr add 10.9.0.3/24 dev zkpc2 || return 1
    zk_device_side "$dev" zkbr 10.9.0.2/24
}

# zk_make_twopc PC PC2 DEV: two PCs on one switched segment with the devices.
zk_make_twopc() {
    local pc="$1" pc2="$2" dev="$3"
    zk_namespace "$pc" "$pc2" "$dev" || return 1
    ip -n "$dev" link add zkbr type bridge || return 1
    ip -n "$dev" link set zkbr up || return 1
    zk_cable "$pc" zkpc "$dev" zkport1 || return 1
    zk_cable "$pc2" zkpc "$dev" zkport2 || return 1
    ip -n "$dev" link set zkport1 master zkbr || return 1
    ip -n "$dev" link set zkport2 master zkbr || return 1
    ip -n "$pc" addr add 10.9.0.1/24 dev zkpc || return 1
    ip -n "$pc2" addr add 10.9.0.3/24 dev zkpc || return 1
    zk_device_side "$dev" zkbr 10.9.0.2/24
}

# zk_delete_pair NAMESPACE...: ends what still runs inside (a browser started for a device's
# page, say) and deletes the namespaces, which takes their cables with them.
zk_delete_pair() {
    local ns
    for ns in "$@"; do
        ip netns pids "$ns" 2>/dev/null | xargs -r kill 2>/dev/null || true
        ip netns del "$ns" 2>/dev/null || true
    done
}
