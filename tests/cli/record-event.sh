#!/bin/sh
# A program for zendrika-cli watch --exec: keeps what it was given, in files of its own in the
# folder it is named with: its arguments and its ZENDRIKA_ variables (each NUL-ended) and its
# standard input.
set -eu
out=$(mktemp "$1/event.XXXXXX")
shift
printf '%s\0' "$#" "$@" >"$out.args"
env -0 | grep -z '^ZENDRIKA_' >"$out.env" || true
cat >"$out.in"
# Written last, so that a reader sees only whole recordings.
mv "$out" "$out.done"
