#!/usr/bin/env bash
# Takes docs/screenshot.png: the program on a virtual X display (Xvfb), on a private two-host
# network with five simulated devices (one without an address), after a search. Needs root (the
# network namespaces), Xvfb, xdotool and ImageMagick's import.
#   scripts/screenshot.sh              builds the release build (build/release) and uses it
#   scripts/screenshot.sh BUILD_DIR    uses an existing build
#   scripts/screenshot.sh --lang de|fr [BUILD_DIR]
#                                      docs/screenshot-de.png (-fr): the window in that language
#   scripts/screenshot.sh --dark [BUILD_DIR]
#                                      docs/screenshot-dark.png: the window on a desktop whose
#                                      settings portal prefers dark (scripts/fake-portal.py)
#   scripts/screenshot.sh --windows [BUILD_DIR]
#                                      docs/screenshot-windows.png: zendrika.exe of the
#                                      windows-cross build under Wine with the windows platform,
#                                      in the Windows tests' one-adapter network
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --windows ]; then
    [ "$(id -u)" = 0 ] || {
        echo "screenshot.sh: the private network needs root" >&2
        exit 1
    }
    build="${2:-}"
    if [ -z "$build" ]; then
        scripts/qt-windows-kit.sh
        cmake --preset windows-cross >/dev/null
        cmake --build --preset windows-cross --target zendrika
        build=build/windows-cross
    fi
    cmake --preset ci >/dev/null
    cmake --build --preset ci --target zendrika-devicesim
    build="$(cd "$build" && pwd)"
    state="$(mktemp -d)"
    program=""
    cleanup() {
        [ -z "$program" ] || kill "$program" 2>/dev/null || true
        [ -z "$program" ] || wait "$program" 2>/dev/null || true
        tests/windows/wine-net.sh down one "$state"
        tests/windows/xvfb.sh down "$state/xvfb"
        rm -rf "$state"
    }
    trap cleanup EXIT
    tests/windows/wine-net.sh up one "$state"
    tests/windows/xvfb.sh up "$state/xvfb"
    DISPLAY=":$(cat "$state/xvfb/display")"
    export DISPLAY
    unset XAUTHORITY
    ZENDRIKA_WINE_STATE="$state" ZENDRIKA_WINE_NET=one ZENDRIKA_WINE_XVFB="$state/xvfb" \
        ZENDRIKA_DEVICESIM="$PWD/build/ci/tools/devicesim/zendrika-devicesim" \
        ZENDRIKA_SIM_LAB0="--devices 5 --unconfigured 1" \
        tests/windows/wine-run.sh "$build/zendrika.exe" -platform windows >"$state/program.log" 2>&1 &
    program=$!
    window="$(timeout 60 xdotool search --sync --onlyvisible --name '^Zendrika$' | head -n 1)"
    [ -n "$window" ] || {
        echo "screenshot.sh: the window did not show under Wine" >&2
        cat "$state/program.log" >&2
        exit 1
    }
    sleep 2 # the PC panel filled
    # No window manager: Search is clicked where the window has it.
    xdotool mousemove --window "$window" 212 303 click 1
    sleep 3 # the replies, and the paint after them
    eval "$(xdotool getwindowgeometry --shell "$window")"
    mkdir -p docs
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage docs/screenshot-windows.png
    echo "screenshot.sh: wrote docs/screenshot-windows.png (${WIDTH}x${HEIGHT})"
    exit 0
fi

if [ "${1:-}" = --inside ]; then
    # Second stage, inside the "pc" namespace made by netns-run.sh.
    build="$2"
    out="$3"
    scheme="$4"         # the portal's color-scheme: 1 dark, empty for no portal
    language=("${@:5}") # the program's --lang option, when given
    work="$(mktemp -d)"
    # shellcheck source=scripts/screenshot-lib.sh
    . scripts/screenshot-lib.sh
    trap cleanup EXIT

    ip netns exec "$ZENDRIKA_DEVICE_NETNS" "$build/tools/devicesim/zendrika-devicesim" \
        --devices 5 --unconfigured 1 --ready-file "$work/ready" --log "$work/log" &
    pids+=($!)
    wait_for "$work/ready" "the device simulator"

    # Xvfb picks a free display itself and writes its number to fd 3.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    wait_for "$work/display" "Xvfb"
    display="$(cat "$work/display")"
    export DISPLAY=":$display"
    unset XAUTHORITY

    if [ -n "$scheme" ]; then
        # A session bus of its own, with a settings portal that prefers that scheme.
        dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" &
        pids+=($!)
        wait_for "$work/bus" "the session bus"
        DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus")"
        export DBUS_SESSION_BUS_ADDRESS
        scripts/fake-portal.py "$scheme" "$work/portal" &
        pids+=($!)
        wait_for "$work/portal" "the settings portal"
    fi
    QT_QPA_PLATFORM=xcb "$build/zendrika" "${language[@]}" 2>"$work/program.log" &
    pids+=($!)
    window="$(xdotool search --sync --onlyvisible --name '^Zendrika$' | head -n 1)"
    # No window manager: the focus is given directly. The activated window puts the focus on
    # Search, which Space presses.
    xdotool windowfocus --sync "$window"
    sleep 0.5
    xdotool key --clearmodifiers space
    for _ in $(seq 50); do
        if grep -q '^recv ' "$work/log" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    if ! grep -q '^recv ' "$work/log"; then
        echo "screenshot.sh: the program sent no search" >&2
        cat "$work/program.log" >&2
        exit 1
    fi
    sleep 1 # the replies, and the paint after them

    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
    echo "screenshot.sh: wrote $out (${WIDTH}x${HEIGHT})"
    exit 0
fi

if [ "$(id -u)" != 0 ]; then
    echo "screenshot.sh: the private network needs root" >&2
    exit 1
fi
for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null; then
        echo "screenshot.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done
out=docs/screenshot.png
language=()
scheme=""
if [ "${1:-}" = --dark ]; then
    out=docs/screenshot-dark.png
    scheme=1
    shift
fi
if [ "${1:-}" = --lang ]; then
    case "${2:-}" in
    de | fr) ;;
    *)
        echo "screenshot.sh: --lang takes de or fr" >&2
        exit 2
        ;;
    esac
    out="docs/screenshot-$2.png"
    language=(--lang "$2")
    shift 2
fi
if [ $# -gt 0 ]; then
    build="$1"
else
    build=build/release
    cmake --preset release >/dev/null
    cmake --build --preset release --target zendrika zendrika-devicesim
fi
build="$(cd "$build" && pwd)"
mkdir -p docs
exec tests/support/netns-run.sh "$0" --inside "$build" "$PWD/$out" "$scheme" "${language[@]}"
