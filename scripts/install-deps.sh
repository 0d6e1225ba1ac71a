#!/usr/bin/env bash
# Installs what building, running and testing Zendrika needs on Debian 12.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-tools-dev qt6-l10n-tools  # lupdate and lrelease with their CMake functions
    qt6-translations-l10n     # Qt's own texts (standard buttons, file dialog) in German and French
    libcli11-dev nlohmann-json3-dev  # the command line's parser and JSON writer (header-only)
    libsqlite3-dev            # the record of devices and acts (the Windows build compiles shared/sqlite)
    iproute2                  # private network namespaces for the demo and the end-to-end tests
    clang libclang-rt-14-dev  # libFuzzer and sanitizer runtimes
    fonts-liberation fonts-dejavu-core
    xvfb xauth imagemagick xdotool  # screenshots and real-window tests under a virtual display
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0  # the status line read through AT-SPI
    librsvg2-bin              # the icon's PNG sizes, drawn from its SVG at build time
    lintian desktop-file-utils appstream file  # the Debian package's checks
    devscripts                # hardening-check over the packaged programs
    shellcheck                # CI's check of the scripts
    poppler-utils             # the commissioning report's PDF read back (pdftotext) and drawn (pdftoppm)
    dunst                     # a notification daemon on a virtual display, for the screenshot of Watch's notification
    tshark python3            # the dissector's check: captures and hand-made datagrams
    g++-mingw-w64-x86-64-posix wine wine64 doctest-dev  # the Windows build and its tests under Wine
    qt6-base-dev-tools xz-utils  # the host tools (moc, rcc, uic) for the Qt kit for MinGW
    nsis zip unzip            # the Windows installer and ZIP, and their check
    ansible-core              # the Ansible collection: its build, its documentation, its test
    ansible-lint python3-pytest  # the collection's lint and its unit tests
    python3-jsonschema        # the test of the command line's JSON against its schemas
    zsh fish                  # the tests of their completions
    openssh-server            # the collection's test runs its own sshd per simulated jump host
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=""
    [ "$(id -u)" = 0 ] || SUDO=sudo
    $SUDO apt-get update
    # tshark's package would ask whether users may capture; they may not, and nothing asks.
    echo "wireshark-common wireshark-common/install-setuid boolean false" |
        $SUDO debconf-set-selections
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
