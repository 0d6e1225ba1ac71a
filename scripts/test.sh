#!/usr/bin/env bash
# Installs the packages, builds with warnings as errors and runs every test (unit, widget and the
# end-to-end tests over private network namespaces, which need root) on the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
export QT_QPA_PLATFORM=offscreen
ctest --preset ci "$@"
