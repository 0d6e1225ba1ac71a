#!/usr/bin/env bash
# Puts the Qt kit for MinGW where the windows-cross preset looks (build/qt6-mingw/qt6-mingw):
# unpacked from the shared cache when there is one and its archive's SHA-256 is the one its
# README states, built from source (scripts/build-qt-windows.sh, 40-60 minutes) otherwise.
# The cache: $ZENDRIKA_QT_CACHE, else shared/qt6-mingw beside the main checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=build/qt6-mingw
kit="$dest/qt6-mingw"
main_checkout="$(dirname "$(realpath "$(git rev-parse --git-common-dir 2>/dev/null || echo .git)")")"
cache="${ZENDRIKA_QT_CACHE:-$(dirname "$main_checkout")/shared/qt6-mingw}"
archive="$cache/qt6-mingw-6.4.2.tar.xz"

if [ -f "$archive" ] && [ -f "$cache/README.md" ]; then
    # shellcheck disable=SC2016 # the backquotes are the README's, not a command
    want="$(sed -nE 's/.*SHA-256 of the archive: `([0-9a-f]{64})`.*/\1/p' "$cache/README.md")"
    [ -n "$want" ] || {
        echo "qt-windows-kit: no SHA-256 in $cache/README.md" >&2
        exit 1
    }
    # Unpacked once per archive: unpacking again would touch every file and rebuild everything.
    if [ "$(cat "$dest/archive.sha256" 2>/dev/null)" = "$want" ] && [ -d "$kit/lib/cmake/Qt6" ]; then
        exit 0
    fi
    have="$(sha256sum "$archive" | cut -d' ' -f1)"
    if [ "$have" != "$want" ]; then
        echo "qt-windows-kit: $archive has SHA-256 $have, its README says $want; not used" >&2
        exit 1
    fi
    rm -rf "$dest"
    mkdir -p "$dest"
    tar -C "$dest" -xJf "$archive"
    echo "$want" >"$dest/archive.sha256"
    echo "qt-windows-kit: Qt for MinGW from $archive (SHA-256 checked)"
elif [ -d "$kit/lib/cmake/Qt6" ]; then
    exit 0
else
    echo "qt-windows-kit: no cache at $cache; building Qt for MinGW (40-60 minutes on 2 cores)"
    scripts/build-qt-windows.sh "$kit"
fi
