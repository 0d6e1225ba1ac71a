#!/usr/bin/env bash
# zendrika-cli's bash completion as bash-completion loads it: sourced into bash, then asked through
# the function it registers, for commands, options, formats and the adapters of the three-adapter
# laptop it runs on (lab0, lab1, wan0 and loopback; run by netns-run.sh --layout laptop). Every
# command and option the program's own --help lists must be offered, and nothing else; adapters
# named like shell commands are offered quoted and never run.
#   check-completion.sh COMPLETION-FILE ZENDRIKA-CLI
set -euo pipefail
export LC_ALL=C # one sort order for the expected lists
# shellcheck source=../../data/completion/zendrika-cli
. "$1"
cli="$2"

registration="$(complete -p zendrika-cli)"
function="${registration#*-F }"
function="${function%% *}"

# candidates WORD... : what completing the last word offers, sorted, on one line.
candidates() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" zendrika-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    if ((${#COMPREPLY[@]})); then
        printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
    else
        echo
    fi
}

failures=0
expect() { # expect "CANDIDATES" WORD...
    local want="$1" got
    shift
    got="$(candidates "$@")"
    if [ "$got" != "$want" ]; then
        echo "FAIL: '$*' completes to '$got', expected '$want'" >&2
        failures=$((failures + 1))
    fi
}

expect "search set" zendrika-cli se
expect "--help --no-record --record --version" zendrika-cli --
expect "csv json table" zendrika-cli search --format ""
expect "json" zendrika-cli adapters --format = j # --format=j, split at "=" as bash does
expect "lab0 lab1 wan0" zendrika-cli search --adapter ""
expect "lab0 lab1" zendrika-cli search --wait 2 --adapter l
expect "wan0" zendrika-cli set 02:5A:4B:00:00:01 --adapter w
expect "lab0 lab1 wan0" zendrika-cli batch line3.csv --adapter ""
expect "--adapter --all-unconfigured" zendrika-cli assign --a
expect "--count" zendrika-cli free --c
expect "--reconfigure --record --record-days" zendrika-cli batch line3.csv --rec
expect "" zendrika-cli free --from ""

# What the program accepts, from its own help: the commands under "Subcommands:", each one's
# options under "Options:" (the first word of each entry; "-h,--help" counts as --help).
# section HEADING: the first word of each entry of that section of the help read on stdin.
section() {
    awk -v heading="$1:" '
        /^[^ ]/ { inside = ($0 == heading); next }
        inside && /^  [^ ]/ { sub(/^  (-h,)?/, ""); sub(/[ :].*/, ""); print }'
}
sorted() { sort | paste -sd ' '; }
commands="$("$cli" --help | section Subcommands | sorted)"
[ -n "$commands" ] || { echo "FAIL: no commands in zendrika-cli --help" >&2; exit 1; }
expect "$commands" zendrika-cli ""
expect "$("$cli" --help | section Options | sorted)" zendrika-cli -
# The program's own options but --help and --version stand after a command too.
everywhere="$("$cli" --help | section Options | grep -vx -e --help -e --version)"
for command in $commands; do
    help="$("$cli" "$command" --help)"
    expect "$({ section Options <<<"$help"; echo "$everywhere"; } | sorted)" zendrika-cli "$command" -
    # The values --format takes, listed as FORMAT:{table,csv,json}.
    formats="$(sed -n 's/^  --format [A-Z]*:{\([^}]*\)}.*/\1/p' <<<"$help" | tr ',' '\n' | sorted)"
    if [ -n "$formats" ]; then
        expect "$formats" zendrika-cli "$command" --format ""
    fi
done

# Interface names may hold "$", "(", ")", ">" and "`". Completion offers them quoted, as one
# literal word, and runs nothing: a name that ran would leave a file in this directory.
# shellcheck disable=SC2016 # the names and their quoted forms are meant literally
{
    ip link add name '$(id>x)' type veth peer name '`id>y`'
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
    cd "$scratch"
    expect '\$\(id\>x\) \`id\>y\` lab0 lab1 wan0' zendrika-cli search --adapter ""
    expect '\$\(id\>x\)' zendrika-cli batch line3.csv --adapter '$'
    expect '\$\(id\>x\)' zendrika-cli assign --adapter '\$\('
    expect '\`id\>y\`' zendrika-cli set 02:5A:4B:00:00:01 --adapter '`'
}
left="$(find . -mindepth 1 | paste -sd ' ')"
if [ -n "$left" ]; then
    echo "FAIL: completing adapter names ran them, leaving $left" >&2
    failures=$((failures + 1))
fi
expect "jsonl table" zendrika-cli watch --format ""
expect "--interval" zendrika-cli watch --i
expect "--mac" zendrika-cli log --m
expect "--record" zendrika-cli search --wait 2 --re
expect "--no-record" zendrika-cli devices --n
((failures == 0)) || exit 1
echo "check-completion: all completions as expected"
