#!/usr/bin/env bash
# The window's bash completion: its options, the languages --lang takes.
#   check-completion.sh COMPLETION_FILE
set -u
# shellcheck source=../../data/completion/zendrika
. "$1"
status=0
expect() { # WORDS... EXPECTED: completes the last word of WORDS
    local expected="${*: -1}"
    COMP_WORDS=("${@:1:$#-1}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _zendrika
    if [ "${COMPREPLY[*]}" != "$expected" ]; then
        echo "FAIL: ${COMP_WORDS[*]} completes to '${COMPREPLY[*]}', not '$expected'"
        status=1
    fi
}
expect zendrika --no-r --no-record
expect zendrika --rec --record
expect zendrika --lang f fr
expect zendrika --lang "" "de fr en"
exit $status
