#!/usr/bin/env bash
# Builds the Windows cross preset (MinGW-w64 and the static Qt kit) and runs its tests under Wine,
# inside private network namespaces against the Linux device simulator (needs root). Arguments go
# to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/qt-windows-kit.sh
# The Windows tests talk to the Linux build's device simulator.
cmake --preset ci >/dev/null
cmake --build --preset ci --target zendrika-devicesim
cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross
ctest --preset windows-cross "$@"
