#!/usr/bin/env bash
# Builds the Qt kit the Windows build links: Qt 6.4.2's qtbase (Core, Gui, Widgets, Test; static;
# release) for 64-bit Windows with Debian's MinGW-w64 (POSIX threads), from Debian's own qt6-base
# source package, so that it matches the host tools (moc, rcc, uic) of qt6-base-dev-tools.
# Needs root (apt), about 1 GB of disk and, on 2 cores, 40-60 minutes.
#   scripts/build-qt-windows.sh PREFIX [WORK_DIR] [--archive FILE]
# PREFIX receives the kit (the windows-cross preset looks in build/qt6-mingw/qt6-mingw); WORK_DIR
# (default: a new temporary folder, removed afterwards) holds the source and the build; --archive
# also packs the kit as FILE (a .tar.xz unpacking to qt6-mingw/), as the shared cache is made.
set -euo pipefail
usage() {
    echo "usage: $0 PREFIX [WORK_DIR] [--archive FILE]" >&2
    exit 2
}
archive=""
positional=()
while (($#)); do
    case "$1" in
    --archive)
        [ $# -ge 2 ] || usage
        archive="$(realpath -m "$2")"
        shift 2
        ;;
    -*) usage ;;
    *)
        positional+=("$1")
        shift
        ;;
    esac
done
((${#positional[@]} >= 1 && ${#positional[@]} <= 2)) || usage
prefix="$(realpath -m "${positional[0]}")"
if ((${#positional[@]} == 2)); then
    work="$(realpath -m "${positional[1]}")"
    mkdir -p "$work"
else
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
fi
version=6.4.2
debian_version="$version+dfsg-10"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends g++-mingw-w64-x86-64-posix qt6-base-dev \
    qt6-base-dev-tools ninja-build cmake dpkg-dev xz-utils >/dev/null
# The source package needs a deb-src entry; one is added for the download only.
src_list=/etc/apt/sources.list.d/zendrika-qt-source.sources
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' >"$src_list"
    apt-get update -qq
fi
cd "$work"
apt-get source --download-only "qt6-base=$debian_version" >/dev/null 2>&1 ||
    apt-get source --download-only qt6-base >/dev/null
if [ -f "$src_list" ]; then
    rm -f "$src_list"
    apt-get update -qq
fi
src="qtbase-everywhere-src-$version"
rm -rf "$src"
tar xf "qt6-base_$version+dfsg.orig.tar.xz"
# Qt 6.4.2's Windows platform plugin does not build without OpenGL unless this one guard also asks
# for it.
sed -i '/^static inline bool isSoftwareGl()$/,/^}$/ s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
    "$src/src/plugins/platforms/windows/qwindowswindow.cpp"

# Qt finds its own compilers through this file, not the project's toolchain file: the project's
# links everything statically, which Qt's own configure checks do not expect.
cat >mingw.cmake <<'T'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
T
# Only what the window and its tests use: no Network (the program has its own socket layer), no
# OpenGL, SQL, D-Bus or printing. Tablet input is off: Debian's repacked source leaves out the
# Wintab headers it needs. Every third-party library is Qt's bundled copy, built in.
rm -rf build
cmake -S "$src" -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_icu=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF >configure.log
cmake --build build --parallel "$(nproc)"
rm -rf "$prefix"
cmake --install build >/dev/null
echo "Qt $version for MinGW-w64 in $prefix"
if [ -n "$archive" ]; then
    tar -C "$(dirname "$prefix")" -cJf "$archive" --transform "s|^$(basename "$prefix")|qt6-mingw|" \
        "$(basename "$prefix")"
    sha256sum "$archive"
fi
