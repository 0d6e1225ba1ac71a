#!/usr/bin/env bash
# Figures of `zendrika-cli assign` (needs root for the private network): a cabinet of unconfigured
# simulated devices whose acknowledgements come 50 to 200 ms late, given addresses from
# 10.9.0.20/24 beside the squatter at 10.9.0.77. Each run on fresh namespaces: the devices named
# on the command line, --all-unconfigured, and `batch` from a plan file giving each device its
# address (the search waits its 1.5 s each time, the probe running beside it). The references,
# measured in the same run: the free-address probe of a whole /24 alone (bench_addressprobe), and
# assign --dry-run (the search and the check alone). Afterwards a search checks every device:
# configured with the address its row says, no address twice, none held by the PC or the
# squatter. Last, a batch of 8 devices that each take 1 s to acknowledge. Prints each figure
# beside its goal (200 devices: the probe, one search and 1 s; the 8 slow ones: the probe, their
# 1 s, one search and 0.5 s), then min/median/max over the runs beside the probe's; the exit
# code says only whether it ran.
# With --sweep, instead: batch of the plan with 8 to 200 requests outstanding, on devices that
# acknowledge in 50-200 ms, on slow ones (1-2 s) and on weak ones that hear only 16 set requests
# in any 100 ms (zendrika-devicesim --hears): the time and the devices left without an
# acknowledgement, to choose --outstanding by.
#   scripts/bench-assign.sh [--devices N] [--runs N] [--sweep] [BUILD_DIR]
#                                                   (default: builds build/release)
set -euo pipefail
cd "$(dirname "$0")/.."

devices=200
runs=1
sweep=0
build=""
while [ $# -gt 0 ]; do
    case "$1" in
    --devices) devices="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --sweep) sweep=1; shift ;;
    *) build="$1"; shift ;;
    esac
done
if [ "$(id -u)" != 0 ]; then
    echo "bench-assign.sh: the private network needs root" >&2
    exit 1
fi
if [ -z "$build" ]; then
    build=build/release
    cmake --preset release >/dev/null
    cmake --build --preset release --target zendrika-cli zendrika-devicesim bench_addressprobe
fi
build="$(cd "$build" && pwd)"
cli="$build/zendrika-cli"
sim="$build/tools/devicesim/zendrika-devicesim"
probe="$build/bench/bench_addressprobe"

# shellcheck source=netns-lib.sh
. scripts/netns-lib.sh
pc="zk-apc-$$"
dev="zk-adev-$$"
work="$(mktemp -d)"
# The simulated fleet goes into a record of the run's own, never the user's.
export XDG_DATA_HOME="$work/data"
simpid=""
stop_simulator() {
    if [ -n "$simpid" ]; then
        kill "$simpid" 2>/dev/null || true
        wait "$simpid" 2>/dev/null || true
        simpid=""
    fi
}
cleanup() {
    stop_simulator
    zk_delete_pair "$pc" "$dev"
    rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s%N; }
ms() { echo $((($2 - $1) / 1000000)); }

echo "reference: the free-address probe of a whole /24 alone (bench_addressprobe)"
tests/support/netns-run.sh "$probe" | tee "$work/probe.txt"
probe_s=$(awk '$1 == "1" { print $5 }' "$work/probe.txt")
probe_ms=$(awk -v s="$probe_s" 'BEGIN { printf "%d", s * 1000 }')

macs=()
for ((i = 1; i <= devices; i++)); do
    macs+=("$(printf '02:5A:4B:00:%02X:%02X' $((i >> 8)) $((i & 255)))")
done
# The plan for batch: from 10.9.0.20 on, past the squatter's 10.9.0.77.
plan="$work/plan.csv"
echo "mac,ip,mask,name" >"$plan"
host=20
for ((i = 1; i <= devices; i++)); do
    [ "$host" = 77 ] && host=$((host + 1))
    printf '%s,10.9.0.%d,255.255.255.0,cab%03d\n' "${macs[$((i - 1))]}" "$host" "$i" >>"$plan"
    host=$((host + 1))
done

# check_results CSV: the devices' own account afterwards against the rows; prints a summary.
check_results() {
    ip netns exec "$pc" "$cli" search --wait 1.5 --format csv >"$work/after.csv" || true
    awk -F, -v devices="$devices" '
        { sub(/\r$/, "") }
        FNR == 1 { next }
        FILENAME == ARGV[1] { row[$1] = $2; result[$1] = $5; next }
        { now[$2] = $1 }
        END {
            for (mac in row) {
                if (result[mac] == "configured") configured++
                if (row[mac] == "" || now[mac] != row[mac]) wrong++
                else if (row[mac] == "10.9.0.1" || row[mac] == "10.9.0.2" || row[mac] == "10.9.0.77") wrong++
                if (row[mac] != "" && seen[row[mac]]++) repeated++
            }
            printf "%d of %d configured, %d with a wrong address, %d repeated\n",
                configured, devices, wrong, repeated
        }' "$1" "$work/after.csv"
}

# start_simulator COUNT OPTIONS...: a fleet of COUNT unconfigured devices on fresh namespaces.
start_simulator() {
    local count="$1"
    shift
    zk_make_pair "$pc" "$dev"
    ip netns exec "$dev" "$sim" --devices "$count" --unconfigured "$count" \
        --ready-file "$work/ready" "$@" &
    simpid=$!
    for _ in $(seq 100); do [ -e "$work/ready" ] && break; sleep 0.05; done
}
end_simulator() {
    stop_simulator
    rm -f "$work/ready"
    zk_delete_pair "$pc" "$dev"
}

if [ "$sweep" = 1 ]; then
    echo
    echo "batch of $devices by requests outstanding (ms wall, devices without an acknowledgement):"
    printf '  %-12s %-22s %-22s %s\n' outstanding "acks 50-200 ms" "slow, acks 1-2 s" \
        "weak, hear 16/100 ms"
    for outstanding in 8 16 32 64 128 200; do
        line=""
        for kind in plain slow weak; do
            case "$kind" in
            plain) options=(--ack-delay-ms 50-200) ;;
            slow) options=(--ack-delay-ms 1000-2000) ;;
            weak) options=(--ack-delay-ms 50-200 --hears 16) ;;
            esac
            start_simulator "$devices" "${options[@]}"
            start=$(now)
            ip netns exec "$pc" "$cli" batch "$plan" --format csv --outstanding "$outstanding" \
                >"$work/batch.csv" 2>/dev/null || true
            wall=$(ms "$start" "$(now)")
            lost=$(grep -c 'no acknowledgement' "$work/batch.csv" || true)
            line+=$(printf '%-22s ' "$wall ms, $lost lost")
            end_simulator
        done
        printf '  %-12s %s\n' "$outstanding" "$line"
    done
    exit 0
fi

# The search's wait, as the command line waits for the look's search.
search_ms=1500
slow=8
slow_plan="$work/slow.csv"
head -n $((slow + 1)) "$plan" >"$slow_plan"
for run in $(seq "$runs"); do
    for how in dry-run named all batch slow; do
        zk_make_pair "$pc" "$dev"
        count="$devices"
        delay=50-200
        if [ "$how" = slow ]; then
            count="$slow"
            delay=1000
        fi
        ip netns exec "$dev" "$sim" --devices "$count" --unconfigured "$count" \
            --ack-delay-ms "$delay" --ready-file "$work/ready" &
        simpid=$!
        for _ in $(seq 100); do [ -e "$work/ready" ] && break; sleep 0.05; done
        if [ "$how" = dry-run ]; then
            which=(--dry-run "${macs[@]}")
        elif [ "$how" = named ]; then
            which=("${macs[@]}")
        else
            which=(--all-unconfigured)
        fi
        start=$(now)
        status=0
        if [ "$how" = batch ] || [ "$how" = slow ]; then
            # Its rows lead with the plan's line; the rest are assign's columns.
            file="$plan"
            [ "$how" = slow ] && file="$slow_plan"
            ip netns exec "$pc" "$cli" batch "$file" --format csv >"$work/batch.csv" || status=$?
            end=$(now)
            cut -d, -f2- "$work/batch.csv" >"$work/rows.csv"
        else
            ip netns exec "$pc" "$cli" assign --from 10.9.0.20 --mask 255.255.255.0 \
                --name 'cab{n:03}' --format csv "${which[@]}" >"$work/rows.csv" || status=$?
            end=$(now)
        fi
        wall=$(ms "$start" "$end")
        echo "$wall" >>"$work/wall-$how"
        if [ "$how" = dry-run ]; then
            # The search and the check alone: what the sending adds is the difference.
            printf 'run %d, %-7s: %5d ms wall (exit %d): search and check, nothing sent\n' \
                "$run" "$how" "$wall" "$status"
        else
            goal=$((probe_ms + search_ms + 1000))
            [ "$how" = slow ] && goal=$((probe_ms + 1000 + search_ms + 500))
            printf 'run %d, %-7s: %5d ms wall (exit %d), goal %d ms: %s; ' \
                "$run" "$how" "$wall" "$status" "$goal" \
                "$([ "$wall" -le "$goal" ] && echo met || echo missed)"
            devices="$count" check_results "$work/rows.csv"
        fi
        stop_simulator
        rm -f "$work/ready"
        zk_delete_pair "$pc" "$dev"
    done
done

# spread FILE: "min/median/max" of the numbers in it, one a line.
spread() {
    sort -n "$1" | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%d/%d/%d", v[1], m, v[NR] }'
}
median() { spread "$1" | cut -d/ -f2; }
echo
echo "min/median/max over $runs run(s), ms, beside the probe alone ($probe_ms ms, same run):"
for how in dry-run named all batch slow; do
    wall=$(median "$work/wall-$how")
    goal=$((probe_ms + search_ms + 1000))
    what="probe + search + 1 s"
    if [ "$how" = slow ]; then
        goal=$((probe_ms + 1000 + search_ms + 500))
        what="probe + 1 s + search + 0.5 s"
    fi
    [ "$how" = dry-run ] && what="reference: search and check"
    printf '  %-7s %-17s  %s the probe; goal %d ms (%s)\n' "$how" "$(spread "$work/wall-$how")" \
        "$(awk -v w="$wall" -v p="$probe_ms" 'BEGIN { printf "%.2fx", w / p }')" "$goal" "$what"
done
