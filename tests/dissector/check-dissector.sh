#!/usr/bin/env bash
# Captures the discovery protocol on the private two-host network and reads the capture back
# through the Wireshark dissector: a search and the simulator's replies, a set request and its
# acknowledgement, then hand-made datagrams that the program's receiver ignores or cuts. Every
# frame's kind, fields and expert infos must be what was sent.
# Runs in the PC namespace of tests/support/netns-run.sh:
#   netns-run.sh check-dissector.sh DISSECTOR.lua ZENDRIKA-DEVICESIM
set -euo pipefail
lua="$(realpath "$1")"
sim="$(realpath "$2")"
dev="${ZENDRIKA_DEVICE_NETNS:?run through tests/support/netns-run.sh}"
command -v tshark >/dev/null || { echo "SKIP: no tshark" >&2; exit 77; }

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -INT "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# send [NAMESPACE]: sends each "DESTINATION HEX [NOTE]" line of its input as one datagram to UDP port
# 24776, a moment apart so that the capture keeps them in order. One interpreter for all of them.
send() {
    local in=()
    if [ $# = 1 ]; then in=(ip netns exec "$1"); fi
    "${in[@]}" python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
for line in sys.stdin:
    destination, payload = line.split()[:2]
    s.sendto(bytes.fromhex(payload), (destination, 24776))
    time.sleep(0.3)'
}
hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }
wait_for() { # wait_for SECONDS COMMAND...: polls until the command succeeds
    local tries=$(($1 * 10)); shift
    until "$@"; do
        tries=$((tries - 1))
        ((tries > 0)) || return 1
        sleep 0.1
    done
}

tshark -i zkpc -f 'udp port 24776' -w "$work/cap.pcapng" 2>"$work/tshark.err" &
pids+=($!)
wait_for 20 grep -q 'Capturing on' "$work/tshark.err" || { cat "$work/tshark.err" >&2; exit 1; }
# Two devices, the first without an address; host names in Latin-1 ("n\xe9ud1" is "néud1").
ip netns exec "$dev" "$sim" --devices 2 --unconfigured 1 --name-pattern $'n\xe9ud%d' \
    --ready-file "$work/ready" &
pids+=($!)
wait_for 20 test -e "$work/ready"

magic="$(hex Kestrova)"
record="025a4b0000010a090032ffffff00" # 02:5A:4B:00:00:01, 10.9.0.50, 255.255.255.0
# The search goes to the subnet's broadcast: the simulator answers it to 255.255.255.255.
send <<REQUESTS
10.9.0.255 ${magic}710a
10.9.0.255 ${magic}731d${record}$(hex caf)e900
REQUESTS
# Hand-made datagrams from the device side: each one's expectation is a line of the table below.
send "$dev" <<DATAGRAMS
10.9.0.1 $(hex avortseK)721c${record}$(hex dev1) reversed magic, letter r, no zero byte
10.9.0.1 ${magic}5218025a4b000001 shorter than a record
10.9.0.1 ${magic}52c8${record}$(hex abc)00 the length byte says 200
10.9.0.1 ${magic}781d${record}$(hex dev1)00 unknown letter x
10.9.0.1 ${magic}611c${record}$(hex dev1) acknowledgement without its terminator
10.9.0.1 00${magic}521d${record}$(hex dev1) a zero byte before the magic
10.9.0.1 ${magic}521d${record}$(hex dev1)00$(printf 'ab%.0s' $(seq 1071)) 1,100 bytes
DATAGRAMS
sleep 0.5
kill -INT "${pids[0]}"
wait "${pids[0]}" || true

experts=(rejected scattered_magic short length_beyond length_short unknown_letter no_terminator
    oversize)
fields=(-e zendrika.kind -e zendrika.ignored -e zendrika.mac -e zendrika.ip -e zendrika.mask
    -e zendrika.hostname)
for name in "${experts[@]}"; do fields+=(-e "zendrika.expert.$name"); done
# The expert columns hold 1 where the frame carries that expert info; they become its names.
tshark -r "$work/cap.pcapng" -X "lua_script:$lua" -T fields -E separator='|' "${fields[@]}" \
    2>"$work/read.err" | awk -F'|' -v names="${experts[*]}" '
    BEGIN { n = split(names, name, " ") }
    {
        line = $1 "|" $2 "|" $3 "|" $4 "|" $5 "|" $6 "|"; sep = ""
        for (i = 1; i <= n; ++i) if ($(6 + i) != "") { line = line sep name[i]; sep = "," }
        print line
    }' >"$work/actual"

cat >"$work/expected" <<'EXPECTED'
Search request|1|||||
Search reply|0|02:5a:4b:00:00:01|0.0.0.0|0.0.0.0|néud1|
Search reply|0|02:5a:4b:00:00:02|10.9.0.102|255.255.255.0|néud2|
Set request|1|02:5a:4b:00:00:01|10.9.0.50|255.255.255.0|café|
Acknowledgement|0|02:5a:4b:00:00:01|10.9.0.50|255.255.255.0|café|
Search reply|0|02:5a:4b:00:00:01|10.9.0.50|255.255.255.0|dev1|scattered_magic,no_terminator
Search reply|1|||||short
Search reply|0|02:5a:4b:00:00:01|10.9.0.50|255.255.255.0|abc|length_beyond
Unknown|1|||||unknown_letter
Acknowledgement|0|02:5a:4b:00:00:01|10.9.0.50|255.255.255.0|dev|no_terminator
Acknowledgement|1|1d:02:5a:4b:00:00|1.10.9.0|50.255.255.255|\x00dev|rejected,length_beyond,no_terminator
Search reply|0|02:5a:4b:00:00:01|10.9.0.50|255.255.255.0|dev1|length_short,oversize
EXPECTED
if ! diff -u "$work/expected" "$work/actual"; then
    cat "$work/read.err" >&2
    exit 1
fi
echo "dissector: $(wc -l <"$work/actual") frames as sent"
