#!/usr/bin/env bash
# Starts (up) or stops (down) the virtual display the Windows window tests with the windows
# platform draw on; CTest runs it as their fixture.
#   xvfb.sh up|down STATE_DIRECTORY     (the display's number goes to STATE_DIRECTORY/display)
# Wine in the test network namespace reaches the display through its socket in /tmp/.X11-unix (a
# file, so across namespaces); Xvfb listens on no TCP port.
set -u
action="$1" state="$2"
mkdir -p "$state"
down() {
    [ -f "$state/pid" ] && kill "$(cat "$state/pid")" 2>/dev/null
    rm -f "$state/pid" "$state/display"
}
case "$action" in
up)
    down
    command -v Xvfb >/dev/null || {
        echo "FAIL: Xvfb is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    }
    # Xvfb picks a free display itself and writes its number to fd 3. Its output goes to a file,
    # or CTest would wait on the open pipe for ever.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
        3>"$state/display" </dev/null >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/pid"
    for _ in $(seq 100); do
        [ -s "$state/display" ] && exit 0
        sleep 0.1
    done
    echo "FAIL: Xvfb did not start: $(cat "$state/xvfb.log")" >&2
    down
    exit 1
    ;;
down) down ;;
*) echo "usage: $0 up|down STATE_DIRECTORY" >&2 && exit 2 ;;
esac
