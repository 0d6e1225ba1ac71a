#!/usr/bin/env bash
# Builds the Debian package (an optimised build configured for the /usr prefix, then CPack) and,
# beside it, the Ansible collection's tarball.
#   scripts/package.sh                           builds the release preset (build/release)
#   scripts/package.sh --build-dir build/ci-release
#                                                packages a tree a preset has configured already
# Prints the collection's path, then the package's on the last line.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/package.sh [--build-dir DIR]"; }
build_dir=""
while (($#)); do
    case "$1" in
        --build-dir) build_dir="${2:?--build-dir needs a directory}"; shift 2 ;;
        -h | --help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done

scripts/install-deps.sh >&2
if [ -z "$build_dir" ]; then
    cmake --preset release -DCMAKE_INSTALL_PREFIX=/usr >&2
    build_dir=build/release
else
    # The tree keeps its preset's settings; only the prefix changes, which rebuilds nothing.
    cmake -DCMAKE_INSTALL_PREFIX=/usr "$build_dir" >&2
fi
cmake --build "$build_dir" >&2
out="$build_dir/package"
rm -f "$out"/*.deb
cpack --config "$build_dir/CPackConfig.cmake" -B "$out" >&2
rm -f "$out"/zendrika-commission-*.tar.gz
ansible-galaxy collection build ansible --output-path "$out" >&2
ls "$PWD/$out"/zendrika-commission-*.tar.gz
ls "$PWD/$out"/*.deb
