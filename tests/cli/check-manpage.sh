#!/usr/bin/env bash
# The manual pages against the programs' own --help: every option zendrika-cli lists for a
# command stands in that command's lines of the SYNOPSIS, every command has such lines, every
# option the window lists stands in its SYNOPSIS (its short forms anywhere in the page), and both
# pages have their EXAMPLES and ENVIRONMENT.
#   check-manpage.sh ZENDRIKA-CLI CLI-PAGE [ZENDRIKA WINDOW-PAGE]
set -euo pipefail
export LC_ALL=C QT_QPA_PLATFORM=offscreen
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# plain PAGE: the page's source with the escapes of a minus undone.
plain() { sed 's/\\-/-/g' "$1"; }
# synopsis PAGE [COMMAND]: the SYNOPSIS, or the lines of one command up to the next .br (read to
# the end: a reader that stops early would end the writer with SIGPIPE).
synopsis() {
    plain "$1" | awk -v command="${2:-}" '
        /^\.SH / { inside = ($0 == ".SH SYNOPSIS"); next }
        !inside { next }
        command == "" { print; next }
        $0 ~ ("^\\.B zendrika-cli " command "$") { mine = 1; next }
        mine && /^\.br/ { mine = 0 }
        mine { print }'
}
# has_word TEXT WORD: WORD stands in TEXT on its own, not as the start of a longer option.
has_word() { grep -qE -- "(^|[^-a-z])$2([^-a-z]|$)" <<<"$1"; }
# options: the first word of each entry under "Options:" of the --help read on stdin.
options() {
    awk '/^[^ ]/ { inside = ($0 == "Options:"); next }
        inside && /^  -/ { sub(/^  (-h,)?/, ""); sub(/[ :].*/, ""); print }'
}
sections() {
    local page="$1" section
    for section in EXAMPLES ENVIRONMENT; do
        grep -qx "\.SH $section" "$page" || fail "$page has no $section section"
    done
}

cli="$1" page="$2"
sections "$page"
commands="$("$cli" --help | awk '/^Subcommands:/ { inside = 1; next } /^[^ ]/ { inside = 0 }
    inside && /^  [a-z]/ { print $1 }')"
[ -n "$commands" ] || fail "no commands in $cli --help"
for command in $commands; do
    lines="$(synopsis "$page" "$command")"
    if [ -z "$lines" ]; then
        fail "the SYNOPSIS of $page has no lines for $command"
        continue
    fi
    for option in $("$cli" "$command" --help | options); do
        [ "$option" = --help ] && continue
        has_word "$lines" "$option" || fail "$command $option is not in the SYNOPSIS of $page"
    done
done
everywhere="$(synopsis "$page")"
for option in $("$cli" --help | options); do
    has_word "$everywhere" "$option" || fail "$option is not in the SYNOPSIS of $page"
done

if [ -n "${3:-}" ]; then
    window="$3" page="$4"
    sections "$page"
    help="$("$window" --help)"
    mapfile -t long < <(sed -nE 's/^  (-[a-z], )?(--[a-z-]+).*/\2/p' <<<"$help")
    mapfile -t short < <(sed -nE 's/^  (-[a-z]),.*/\1/p' <<<"$help")
    ((${#long[@]})) || fail "no options in $window --help"
    for option in "${long[@]}"; do
        has_word "$(synopsis "$page")" "$option" || fail "$option is not in the SYNOPSIS of $page"
    done
    for option in "${short[@]}"; do
        has_word "$(plain "$page")" "$option" || fail "$option is not in $page"
    done
fi
((failures == 0)) || exit 1
echo "check-manpage: every option --help lists is in the manual pages"
