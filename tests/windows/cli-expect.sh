#!/usr/bin/env bash
# Runs one zendrika-cli.exe command under Wine on the test network (through wine-run.sh) and
# checks its exit status and, when given, its standard output: its lines in any order (devices
# answer in the order they like), line ends aside (the Windows C library writes CR LF).
#   cli-expect.sh STATUS EXPECTED_OUTPUT_FILE|- PROGRAM ARGUMENTS...
set -u
status="$1" expected="$2"
shift 2
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
"$(dirname "$0")/wine-run.sh" "$@" >"$output"
got=$?
tr -d '\r' <"$output" >"$output.lf" && mv "$output.lf" "$output"
cat "$output"
if [ "$got" != "$status" ]; then
    echo "FAIL: exit status $got, expected $status" >&2
    exit 1
fi
if [ "$expected" != - ] && ! diff -u <(sort "$expected") <(sort "$output") >&2; then
    echo "FAIL: the output differs from $expected" >&2
    exit 1
fi
