#!/usr/bin/env bash
# zendrika-cli.exe watch --exec under Wine: CreateProcess runs the program with the event in its
# environment and on its standard input, once per event. The program is cmd, which keeps both
# (all its variables) in files of the test's folder; its command line reaches it quoted as the
# C runtime reads it.
#   cli-exec.sh PROGRAM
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
"$run" "$program" watch --interval 1 --count 1 --no-record --exec cmd /c \
    "set>>env.txt & more >>in.txt" >events.txt || fail "watch ended with $?"
cat events.txt env.txt in.txt
[ "$(tr -d '\r' <events.txt | grep -c '"event":"new"')" = 3 ] || fail "not three events"
[ "$(tr -d '\r' <env.txt | grep -c '^ZENDRIKA_EVENT=new$')" = 3 ] || fail "not three runs"
tr -d '\r' <env.txt | grep -q '^ZENDRIKA_MAC=02:5A:4B:00:00:01$' || fail "no device's MAC"
tr -d '\r' <env.txt | grep -q '^ZENDRIKA_ADAPTER=' || fail "no adapter"
# Each run's standard input is its event's line as watch printed it.
while IFS= read -r line; do
    tr -d '\r' <in.txt | grep -qxF "$line" || fail "no run read $line"
done < <(tr -d '\r' <events.txt)
