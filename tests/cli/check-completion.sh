#!/usr/bin/env bash
# zendrika-cli's bash completion as bash-completion loads it: sourced into bash, then asked through
# the function it registers, for commands, options, formats and the adapters of the three-adapter
# laptop it runs on (lab0, lab1, wan0 and loopback; run by netns-run.sh --layout laptop).
#   check-completion.sh COMPLETION-FILE
set -euo pipefail
# shellcheck source=../../data/completion/zendrika-cli
. "$1"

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
expect "adapters assign batch devices free log search set watch" zendrika-cli ""
expect "--help --no-record --record --version" zendrika-cli --
expect "csv json table" zendrika-cli search --format ""
expect "json" zendrika-cli adapters --format = j # --format=j, split at "=" as bash does
expect "lab0 lab1 wan0" zendrika-cli search --adapter ""
expect "lab0 lab1" zendrika-cli search --wait 2 --adapter l
expect "wan0" zendrika-cli set 02:5A:4B:00:00:01 --adapter w
expect "--adapter --all-unconfigured" zendrika-cli assign --a
expect "--count" zendrika-cli free --c
expect "--reconfigure --record" zendrika-cli batch line3.csv --rec
expect "" zendrika-cli free --from ""
expect "jsonl table" zendrika-cli watch --format ""
expect "--interval" zendrika-cli watch --i
expect "--mac" zendrika-cli log --m
expect "--record" zendrika-cli search --wait 2 --re
expect "--no-record" zendrika-cli devices --n
((failures == 0)) || exit 1
echo "check-completion: all completions as expected"
