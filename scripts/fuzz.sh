#!/usr/bin/env bash
# Fuzzes the datagram decoder with libFuzzer for the given number of seconds (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_decode_datagram
work="build/fuzz/corpus"
mkdir -p "$work"
cp -n fuzz/corpus/* "$work"/ 2>/dev/null || true
build/fuzz/fuzz/fuzz_decode_datagram -max_total_time="$seconds" -max_len=1100 "$work"
