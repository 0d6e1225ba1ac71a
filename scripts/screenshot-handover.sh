#!/usr/bin/env bash
# Takes docs/screenshot-notification.png and docs/screenshot-report.png: a cabinet of simulated
# devices commissioned by zendrika-cli assign on a private network, then the window on a virtual
# X display (Xvfb) with a D-Bus session bus and a notification daemon (dunst) of its own. The
# window watches over a fresh record, so every device is new and the desktop is told; then,
# over the commissioning run's record, File > Commissioning Report... saves the report as PDF,
# whose first page pdftoppm draws. Needs root (the network namespaces), Xvfb, xdotool,
# dbus-daemon, dunst, ImageMagick's import and poppler-utils.
#   scripts/screenshot-handover.sh [BUILD_DIR]   (default: the release build, built first)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --inside ]; then
    build="$2"
    docs="$3"
    work="$(mktemp -d)"
    # shellcheck source=scripts/screenshot-lib.sh
    . scripts/screenshot-lib.sh
    trap cleanup EXIT
    focus() { # window title
        local window
        window="$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)"
        [ -n "$window" ] || {
            echo "screenshot-handover.sh: no window \"$1\"" >&2
            exit 1
        }
        xdotool windowfocus --sync "$window"
        sleep 0.5
        printf '%s\n' "$window"
    }

    printf 'press-%s\n' 01 02 03 04 05 06 >"$work/names"
    ip netns exec "$ZENDRIKA_DEVICE_NETNS" "$build/tools/devicesim/zendrika-devicesim" \
        --devices 6 --unconfigured 6 --on-set adopt --names "$work/names" \
        --ready-file "$work/ready" --log "$work/log" &
    pids+=($!)
    wait_for "$work/ready" "the device simulator"
    export XDG_DATA_HOME="$work/data" HOME="$work"
    mkdir -p "$XDG_DATA_HOME"
    "$build/zendrika-cli" assign --record "$work/site.sqlite" --from 10.9.0.75 \
        --mask 255.255.255.0 --name '{name}' --all-unconfigured >/dev/null
    "$build/zendrika-cli" set --record "$work/site.sqlite" 02:5A:4B:00:00:06 10.9.0.77 \
        255.255.255.0 --reconfigure 2>/dev/null || true

    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    wait_for "$work/display" "Xvfb"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    unset XAUTHORITY
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" &
    pids+=($!)
    wait_for "$work/bus" "the session bus"
    DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus")"
    export DBUS_SESSION_BUS_ADDRESS
    mkdir -p "$work/.config/dunst"
    cat >"$work/.config/dunst/dunstrc" <<'DUNST'
[global]
    font = DejaVu Sans 10
    width = 420
    height = 200
    offset = 12x12
    origin = top-right
    frame_width = 1
    frame_color = "#5b6f86"
    padding = 10
    horizontal_padding = 12
[urgency_normal]
    background = "#f4f6f8"
    foreground = "#1b1f24"
    timeout = 0
DUNST
    dunst -config "$work/.config/dunst/dunstrc" 2>"$work/dunst.log" &
    pids+=($!)
    sleep 1

    # Watch over a fresh record: every device is new, and the desktop is told.
    QT_QPA_PLATFORM=xcb "$build/zendrika" --record "$work/fresh.sqlite" 2>"$work/program.log" &
    pids+=($!)
    window="$(focus Zendrika)"
    xdotool key --clearmodifiers alt+v
    sleep 0.5
    xdotool key --clearmodifiers w
    sleep 4 # the first round, its notification and the paint after it
    import -window root "$docs/screenshot-notification.png"
    echo "screenshot-handover.sh: wrote $docs/screenshot-notification.png"
    kill "${pids[-1]}"
    wait "${pids[-1]}" 2>/dev/null || true
    unset 'pids[-1]'

    # The commissioning run's report, saved as PDF through the window's own dialogs.
    QT_QPA_PLATFORM=xcb "$build/zendrika" --record "$work/site.sqlite" 2>>"$work/program.log" &
    pids+=($!)
    window="$(focus Zendrika)"
    xdotool key --clearmodifiers alt+f
    sleep 0.5
    xdotool key --clearmodifiers r
    focus 'Commissioning Report' >/dev/null
    xdotool type --delay 20 'Press shop, cabinet 3'
    xdotool key --clearmodifiers Tab ctrl+a
    xdotool type --delay 20 'A. Technician'
    xdotool key --clearmodifiers alt+p
    focus 'Save Report as PDF' >/dev/null
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 10 "$work/report.pdf"
    xdotool key --clearmodifiers Return
    wait_for "$work/report.pdf" "the report's PDF"
    sleep 1
    pdftoppm -f 1 -l 1 -r 80 -png -singlefile "$work/report.pdf" "$work/page"
    cp "$work/page.png" "$docs/screenshot-report.png"
    echo "screenshot-handover.sh: wrote $docs/screenshot-report.png"
    exit 0
fi

if [ "$(id -u)" != 0 ]; then
    echo "screenshot-handover.sh: the private network needs root" >&2
    exit 1
fi
for tool in Xvfb xdotool import dbus-daemon dunst pdftoppm; do
    if ! command -v "$tool" >/dev/null; then
        echo "screenshot-handover.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done
if [ $# -gt 0 ]; then
    build="$1"
else
    build=build/release
    cmake --preset release >/dev/null
    cmake --build --preset release --target zendrika zendrika-cli zendrika-devicesim
fi
build="$(cd "$build" && pwd)"
mkdir -p docs
exec tests/support/netns-run.sh "$0" --inside "$build" "$PWD/docs"
