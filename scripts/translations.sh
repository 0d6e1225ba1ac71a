#!/usr/bin/env bash
# Keeps the window's translations (translations/*.ts) in step with the texts in src/app.
#   scripts/translations.sh update   takes new texts into the .ts files and drops vanished ones
#   scripts/translations.sh check    fails when a .ts file has an unfinished, vanished or
#                                    obsolete message, or when an update would change it
# English holds only the singular and plural forms of the counted texts. LUPDATE names the tool
# (CTest passes Qt's); else Qt 6's on the PATH or in Debian's place.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
lupdate="${LUPDATE:-$(command -v lupdate6 || command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}"

# lupdate_into DIRECTORY [OPTIONS...]: updates the three .ts files in DIRECTORY from the sources.
lupdate_into() {
    local dir="$1"
    shift
    local common=(-silent -locations none -I "$root/src" "$root/src/app" "$@")
    "$lupdate" "${common[@]}" -ts "$dir/zendrika_de.ts" "$dir/zendrika_fr.ts"
    "$lupdate" "${common[@]}" -pluralonly -ts "$dir/zendrika_en.ts"
}

case "${1:-check}" in
update)
    lupdate_into "$root/translations" -no-obsolete
    ;;
check)
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
    cp "$root"/translations/zendrika_*.ts "$scratch/"
    lupdate_into "$scratch"
    status=0
    for ts in "$root"/translations/zendrika_*.ts; do
        name="$(basename "$ts")"
        if ! diff -u "$ts" "$scratch/$name" >"$scratch/$name.diff"; then
            echo "FAIL: $name does not agree with the sources (run scripts/translations.sh update):"
            cat "$scratch/$name.diff"
            status=1
        fi
        if grep -nE 'type="(unfinished|vanished|obsolete)"' "$ts"; then
            echo "FAIL: $name has the unfinished, vanished or obsolete messages above"
            status=1
        fi
    done
    exit "$status"
    ;;
*)
    echo "usage: $0 update|check" >&2
    exit 2
    ;;
esac
