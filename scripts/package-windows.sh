#!/usr/bin/env bash
# Makes the Windows downloads from the windows-cross build: an installer (NSIS; both programs
# under Program Files, a Start-menu entry, an uninstaller, the firewall rules for UDP 24776) and a
# ZIP of the two programs with the README and the licence. Then checks both under Wine in a
# private network namespace with nothing but loopback: a silent install and uninstall, and the
# programs from the ZIP. Needs root (the namespace).
#   scripts/package-windows.sh [--build-dir DIR] [--out DIR] [--no-check]
# Without --build-dir, builds the windows-cross preset's programs first (the Qt kit as
# scripts/qt-windows-kit.sh finds or makes it). The files land in DIR (default build/windows-package).
set -euo pipefail
cd "$(dirname "$0")/.."
build="" out=build/windows-package check=1
while (($#)); do
    case "$1" in
    --build-dir) build="$2" && shift 2 ;;
    --out) out="$2" && shift 2 ;;
    --no-check) check=0 && shift ;;
    *) echo "usage: $0 [--build-dir DIR] [--out DIR] [--no-check]" >&2 && exit 2 ;;
    esac
done
for tool in makensis zip x86_64-w64-mingw32-strip; do
    command -v "$tool" >/dev/null || {
        echo "package-windows.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    }
done
if [ -z "$build" ]; then
    scripts/qt-windows-kit.sh
    cmake --preset windows-cross >/dev/null
    cmake --build --preset windows-cross --target zendrika zendrika-cli
    build=build/windows-cross
fi
version="$(sed -nE 's/^CMAKE_PROJECT_VERSION:STATIC=(.*)/\1/p' "$build/CMakeCache.txt")"
[ -n "$version" ] || {
    echo "package-windows.sh: no project version in $build/CMakeCache.txt" >&2
    exit 1
}

mkdir -p "$out"
out="$(realpath "$out")"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
# Stripped: the debugging symbols are most of the size and no use on a technician's laptop.
x86_64-w64-mingw32-strip -o "$stage/zendrika.exe" "$build/zendrika.exe"
x86_64-w64-mingw32-strip -o "$stage/zendrika-cli.exe" "$build/zendrika-cli.exe"
cp "$build/windows/zendrika.ico" "$stage/"
# Text files with Windows line ends, so that Notepad shows them as lines.
sed 's/$/\r/' README.md >"$stage/README.txt"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"

installer="$out/zendrika-$version-setup.exe"
zipfile="$out/zendrika-$version-windows-x64.zip"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$installer" data/windows/zendrika.nsi
rm -f "$zipfile"
mkdir "$stage/zendrika-$version"
cp "$stage"/{zendrika.exe,zendrika-cli.exe,README.txt,LICENSE.txt} "$stage/zendrika-$version/"
(cd "$stage" && zip -q -9 -r "$zipfile" "zendrika-$version")
echo "package-windows.sh: $(du -h "$installer" | cut -f1) $installer"
echo "package-windows.sh: $(du -h "$zipfile" | cut -f1) $zipfile"

if ((check)); then
    tests/windows/package-check.sh "$installer" "$zipfile" "$version"
fi
