#!/usr/bin/env bash
# Checks the Debian package as a packager and a technician meet it: lintian, the programs'
# hardening (hardening-check), the desktop entry and AppStream validators, the files where the
# desktop, the firewalls and Wireshark look for them, then the unpacked programs: --version without a display, and the window searching simulated
# devices on a virtual X display inside the private two-host network (root only).
#   check-package.sh ZENDRIKA.deb|DIRECTORY-HOLDING-IT ZENDRIKA-DEVICESIM
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

if [ "${1:-}" = --window-search ]; then
    # Second stage, in the "pc" namespace of netns-run.sh: press Search, see the devices answer.
    root="$2" sim="$3" lua="$4"
    work="$(mktemp -d)"
    pids=()
    cleanup() {
        for pid in "${pids[@]}"; do kill -INT "$pid" 2>/dev/null || true; done
        for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
        rm -rf "$work"
    }
    trap cleanup EXIT
    wait_for() { # wait_for SECONDS COMMAND...
        local tries=$(($1 * 10)); shift
        until "$@"; do
            tries=$((tries - 1))
            ((tries > 0)) || return 1
            sleep 0.1
        done
    }
    tshark -i zkpc -f 'udp port 24776' -w "$work/cap.pcapng" 2>"$work/tshark.err" &
    pids+=($!)
    wait_for 20 grep -q 'Capturing on' "$work/tshark.err"
    ip netns exec "$ZENDRIKA_DEVICE_NETNS" "$sim" --devices 3 --unconfigured 1 \
        --ready-file "$work/ready" --log "$work/sim.log" &
    pids+=($!)
    wait_for 20 test -e "$work/ready"
    # Xvfb picks a free display itself and writes its number to fd 3.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    wait_for 20 test -s "$work/display"
    display="$(cat "$work/display")"
    export DISPLAY=":$display"
    unset XAUTHORITY
    QT_QPA_PLATFORM=xcb "$root/usr/bin/zendrika" 2>"$work/program.log" &
    pids+=($!)
    window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Zendrika$' | head -n 1)"
    # No window manager: the focus is given directly; the window puts it on Search, which Space
    # presses as a user would.
    xdotool windowfocus --sync "$window"
    sleep 0.5
    xdotool key --clearmodifiers space
    if ! wait_for 10 grep -qi '^recv 4b657374726f7661710a$' "$work/sim.log"; then
        echo "check-package: the window sent no search request" >&2
        cat "$work/program.log" >&2
        exit 1
    fi
    sleep 2.5 # past the window's 1.5 s for "No devices found."
    visible="$(xdotool search --onlyvisible --name '.' | wc -l)"
    kill -INT "${pids[0]}"
    wait "${pids[0]}" || true
    replies="$(tshark -r "$work/cap.pcapng" -X "lua_script:$lua" -Y 'zendrika.ignored == 0' \
        2>/dev/null | wc -l)"
    if [ "$replies" != 3 ] || [ "$visible" != 1 ]; then
        echo "check-package: $replies replies reached the PC (3 expected), $visible windows" \
            "visible (the main window alone expected: no \"No devices found.\")" >&2
        exit 1
    fi
    echo "check-package: the unpacked window searched and the 3 devices answered"
    exit 0
fi

deb="$1"
if [ -d "$deb" ]; then
    debs=("$deb"/*.deb)
    if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then
        echo "check-package: no single .deb in $deb (scripts/package.sh makes it)" >&2
        exit 1
    fi
    deb="${debs[0]}"
fi
deb="$(realpath "$deb")"
sim="$(realpath "$2")"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# No warning is kept, and no hardening note among the infos. lintian's remaining infos:
# binary-has-unneeded-section .comment, and spelling-error-in-binary for "Adatper Error", a
# message title the program shows exactly as its users know it.
if command -v lintian >/dev/null; then
    lintian --pedantic --display-info --fail-on error,warning,pedantic "$deb" >"$work/lintian" ||
        fail "lintian"
    cat "$work/lintian"
    if grep -q 'hardening-' "$work/lintian"; then
        fail "lintian notes missing hardening: $(grep 'hardening-' "$work/lintian" | tr '\n' ' ')"
    fi
else
    fail "lintian is not installed"
fi

dpkg-deb -x "$deb" "$work/root"
root="$work/root"
app_id=org.zendrika.Zendrika
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop entry"
# Pedantic too. Its one note is kept: the component ID has capitals (it is the desktop entry's
# name, which menus and launchers pinned by users refer to).
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" \
    >"$work/appstream" 2>&1 || fail "AppStream metainfo: $(cat "$work/appstream")"
if grep -E '^[EWIP]: ' "$work/appstream" | grep -vq 'cid-contains-uppercase-letter'; then
    fail "AppStream metainfo: $(cat "$work/appstream")"
fi

# Every protection hardening-check knows, each reported "yes" on each program: PIE, stack
# protector, fortified functions, RELRO, immediate binding, stack-clash and control-flow
# protection. hardening-check recognises stack-clash protection only by the probe loop of a
# stack allocation whose size is known at run time, and the window makes none; for a program it
# reports "unknown" on, the program must hold the probes the compiler puts into a fixed frame
# larger than a page (a page taken off the stack pointer, then touched), which only
# -fstack-clash-protection emits.
clash_probes() {
    objdump -d --no-show-raw-insn -M intel "$1" >"$work/disassembly"
    grep -A1 -E $'\tsub +rsp,0x1000$' "$work/disassembly" |
        grep -c -E $'\tor +QWORD PTR \\[rsp\\],0x0$' >/dev/null
}
if command -v hardening-check >/dev/null; then
    for program in "$root"/usr/bin/*; do
        name="$(basename "$program")"
        hardening-check "$program" >"$work/hardening" || fail "$name is not hardened"
        cat "$work/hardening"
        while IFS= read -r line; do
            case "$line" in
                *': yes'*) ;;
                ' Stack clash protection: unknown'*)
                    clash_probes "$program" || fail "$name: $line, and no stack-clash probes" ;;
                *) fail "$name:$line" ;;
            esac
        done < <(tail -n +2 "$work/hardening")
    done
else
    fail "hardening-check (devscripts) is not installed"
fi

lua="$(find "$root" -name zendrika.lua)"
expect_files=(
    usr/share/icons/hicolor/scalable/apps/"$app_id".svg
    usr/share/icons/hicolor/48x48/apps/"$app_id".png
    usr/share/icons/hicolor/128x128/apps/"$app_id".png
    usr/share/icons/hicolor/256x256/apps/"$app_id".png
    usr/share/man/man1/zendrika.1.gz
    etc/ufw/applications.d/zendrika
    usr/lib/firewalld/services/zendrika.xml
)
if command -v tshark >/dev/null; then
    # Where this system's Wireshark loads global Lua plugins from.
    plugins="$(tshark -G folders 2>/dev/null | sed -n 's/^Global Lua Plugins:[[:space:]]*//p')"
    expect_files+=("${plugins#/}/zendrika.lua")
fi
for file in "${expect_files[@]}"; do
    [ -s "$root/$file" ] || fail "$file is missing"
done
for size in 48 128 256; do
    file "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" |
        grep -q "$size x $size" || fail "the ${size}px icon is not ${size}x${size}"
done

# The record is SQLite: the system library, as dpkg-shlibdeps finds it linked.
dpkg-deb -f "$deb" Depends | grep -q 'libsqlite3-0' ||
    fail "the package does not depend on libsqlite3-0: $(dpkg-deb -f "$deb" Depends)"

version="$(dpkg-deb -f "$deb" Version)"
check_version() { # check_version PROGRAM NAME
    local out
    out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$1" --version 2>&1)" ||
        fail "$1 --version failed: $out"
    [[ "$out" == *"$version"* ]] || fail "$1 --version says '$out', the package is $version"
}
check_version zendrika
if [ -e "$root/usr/bin/zendrika-cli" ]; then
    check_version zendrika-cli
    [ -s "$root/usr/share/man/man1/zendrika-cli.1.gz" ] || fail "zendrika-cli has no manual page"
    [ -s "$root/usr/share/bash-completion/completions/zendrika-cli" ] ||
        fail "zendrika-cli has no bash completion"
fi

if [ "$(id -u)" = 0 ] && command -v Xvfb >/dev/null && command -v xdotool >/dev/null &&
    command -v tshark >/dev/null; then
    "$here/../support/netns-run.sh" "$0" --window-search "$root" "$sim" "$lua" ||
        fail "the unpacked window's search"
else
    echo "SKIP: the window's search needs root, Xvfb, xdotool and tshark" >&2
fi

if ((failures)); then
    echo "check-package: $failures failures" >&2
    exit 1
fi
echo "check-package: $(basename "$deb") passed"
