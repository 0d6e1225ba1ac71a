#!/usr/bin/env bash
# Runs a window test on a virtual X display of its own with the xcb platform, as a desktop would
# draw the window (the fonts fontconfig picks for the faces the window asks for), then ends the
# display. Each run has its own display, so such tests run side by side.
#   xvfb-run.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
command -v Xvfb >/dev/null || {
    echo "FAIL: Xvfb is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
}
work="$(mktemp -d)"
xvfb=""
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    [ -z "$xvfb" ] || wait "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" </dev/null \
    >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || {
    echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    exit 1
}
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset XAUTHORITY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
"$@"
