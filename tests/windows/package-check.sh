#!/usr/bin/env bash
# Checks the Windows downloads under Wine, in a fresh Wine prefix whose server runs in a private
# network namespace with nothing but loopback: the installer's silent install puts the programs,
# the Start-menu entry and the uninstall entry in place and the installed programs run; its silent
# uninstall removes them again; the ZIP's two programs run. Needs root.
#   tests/windows/package-check.sh INSTALLER ZIP VERSION
set -u
installer="$(realpath "$1")" zipfile="$(realpath "$2")" version="$3"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=wine-common.sh
. "$here/wine-common.sh"

state="$(dirname "$installer")/wine"
work="$(mktemp -d)"
ns="zwpkg$$"
failures=0
cleanup() {
    ip netns exec "$ns" env WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
    ip netns pids "$ns" 2>/dev/null | xargs -r kill 2>/dev/null
    ip netns del "$ns" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
check() { # description, command...
    local what="$1"
    shift
    if "$@"; then
        echo "PASS: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}
in_ns() {
    ip netns exec "$ns" env WINEPREFIX="$work/prefix" WINEDEBUG=-all \
        WINEDLLOVERRIDES="$wine_overrides" "$@" </dev/null
}
# --version names the program and its version on its first line; the licence lines follow.
first_line_says() { # expected first line, command...
    local expected="$1" output
    shift
    output="$(in_ns wine "$@" 2>/dev/null | tr -d '\r' | head -n 1)"
    [ "$output" = "$expected" ] || {
        echo "  '$*' said '$output', not '$expected'"
        return 1
    }
}
# A window program answers --version in a message box on Windows, so it is only seen to start: with
# the offscreen platform it is still running (its window, or the box saying this namespace has no
# adapter) when the time is up.
starts() {
    in_ns timeout 15 wine "$1" -platform offscreen >/dev/null 2>&1
    local status=$?
    in_ns wineserver -k 2>/dev/null
    [ "$status" = 124 ] || echo "  '$1' ended with status $status within 15 s"
    [ "$status" = 124 ]
}

[ "$(id -u)" = 0 ] || {
    echo "FAIL: the check needs root (a private network namespace)" >&2
    exit 1
}
mkdir -p "$state"
wine_template "$state" || {
    echo "FAIL: no Wine prefix could be made" >&2
    exit 1
}
cp -a "$state/template" "$work/prefix"
ip netns add "$ns" && ip -n "$ns" link set lo up || exit 1

dir="$work/prefix/drive_c/Program Files/Zendrika"
menu="$work/prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zendrika"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zendrika'
installed='C:\Program Files\Zendrika'

in_ns wine "$installer" /S >/dev/null 2>&1
in_ns wineserver -w
for file in zendrika.exe zendrika-cli.exe README.txt LICENSE.txt uninstall.exe; do
    check "installed: $file" test -f "$dir/$file"
done
check "Start-menu entry" test -f "$menu/Zendrika.lnk"
check "uninstall entry" sh -c "ip netns exec $ns env WINEPREFIX='$work/prefix' WINEDEBUG=-all \
    wine reg query '$key' /v QuietUninstallString 2>/dev/null | grep -q 'uninstall.exe\" /S'"
check "installed command line runs" first_line_says "zendrika-cli $version" "$installed\\zendrika-cli.exe" --version
check "installed window program starts" starts "$installed\\zendrika.exe"

in_ns wine "$installed\\uninstall.exe" /S >/dev/null 2>&1
in_ns wineserver -w
check "uninstalled: the folder is gone" test ! -e "$dir"
check "uninstalled: the Start-menu entry is gone" test ! -e "$menu"
check "uninstalled: the uninstall entry is gone" sh -c "! ip netns exec $ns env \
    WINEPREFIX='$work/prefix' WINEDEBUG=-all wine reg query '$key' >/dev/null 2>&1"

mkdir "$work/zip"
(cd "$work/zip" && unzip -q "$zipfile")
listing="$(cd "$work/zip" && find . -type f | sort | tr '\n' ' ')"
check "ZIP holds the two programs, README and licence" test "$listing" = \
    "./zendrika-$version/LICENSE.txt ./zendrika-$version/README.txt ./zendrika-$version/zendrika-cli.exe ./zendrika-$version/zendrika.exe "
check "ZIP's command line runs" first_line_says "zendrika-cli $version" "$work/zip/zendrika-$version/zendrika-cli.exe" --version
check "ZIP's window program starts" starts "$work/zip/zendrika-$version/zendrika.exe"

if ((failures)); then
    echo "package-check: $failures check(s) failed"
    exit 1
fi
echo "package-check: the installer and the ZIP work under Wine"
