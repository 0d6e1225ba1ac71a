#!/usr/bin/env bash
# zendrika-cli.exe's record under Wine: a set (with --force: Wine cannot check an address on the
# wire) lands in the log with its verdict, and the device in devices. The record is a file in a
# fresh folder, named relative to it, which Wine reaches through its drive of the whole system.
#   cli-record.sh PROGRAM
set -u
program="$1"
run="$(dirname "$0")/wine-run.sh"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
"$run" "$program" set 02:5A:4B:00:00:01 10.9.0.150 255.255.255.0 winset --force \
    --record record.sqlite || fail "set ended with $?"
log="$("$run" "$program" log --format csv --record record.sqlite | tr -d '\r')"
echo "$log"
[ "$(printf '%s\n' "$log" | wc -l)" = 2 ] || fail "the log holds not one act"
case "$(printf '%s\n' "$log" | sed -n 2p)" in
*,set,*,02:5A:4B:00:00:01,0.0.0.0,0.0.0.0,node1,10.9.0.150,255.255.255.0,winset,*,configured) ;;
*) fail "the act is not the set, configured" ;;
esac
devices="$("$run" "$program" devices --format csv --record record.sqlite | tr -d '\r')"
echo "$devices"
printf '%s\n' "$devices" | grep -q '^02:5A:4B:00:00:01,10.9.0.150,255.255.255.0,winset,' ||
    fail "the device's new address is not recorded"
