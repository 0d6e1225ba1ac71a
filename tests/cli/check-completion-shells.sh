#!/usr/bin/env bash
# The zsh and fish completions as those shells load them, against what the programs' own --help
# lists: the commands of zendrika-cli, each command's options (its own and the record's), the
# values --format takes, and the window's options. zsh is driven on a pseudo-terminal with its
# completion system loaded (compadd reports what it is given); fish is asked with complete -C.
#   check-completion-shells.sh COMPLETION-DIR ZENDRIKA-CLI [ZENDRIKA]
set -euo pipefail
export LC_ALL=C QT_QPA_PLATFORM=offscreen
dir="$(cd "$1" && pwd)" cli="$2" window="${3:-}"
shells=()
command -v zsh >/dev/null && shells+=(zsh)
command -v fish >/dev/null && shells+=(fish)
((${#shells[@]})) || { echo "SKIP: neither zsh nor fish is installed" >&2; exit 77; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

# The zsh side: an interactive zsh on a pseudo-terminal completes the line once.
cat >capture.zsh <<'ZSH'
zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "PROMPT=; fpath=($1 \$fpath); autoload -U compinit; compinit -u -D"
zpty -w z "zstyle ':completion:*' list-grouped false; zstyle ':completion:*' insert-tab false"
# The markers are written split, so that the terminal's echo of these lines never matches them.
zpty -w z 'compadd () { local -a __hits; if (( $@[(I)-O] || $@[(I)-A] || $@[(I)-D] )); then builtin compadd "$@"; return; fi; builtin compadd -A __hits "$@"; (( $#__hits )) && print -r -l -- "<""c>"${^__hits}; builtin compadd "$@" }'
zpty -w z 'comppostfuncs=(finish); finish () { print -r "<""done>"; zle -I }'
zpty -n -w z "$2"$'\t'
while zpty -r z line; do
  [[ $line == *'<done>'* ]] && break
  [[ $line == *'<c>'* ]] && print -r -- "${${line#*<c>}%$'\r'}"
done
zpty -d z
ZSH

# candidates SHELL LINE: what completing the end of LINE offers, sorted, on one line.
candidates() {
    case "$1" in
    zsh) timeout 20 zsh -f capture.zsh "$dir" "$2" ;;
    fish) fish --no-config -c "source $dir/zendrika-cli.fish; source $dir/zendrika.fish
        complete -C '$2'" | cut -f1 ;;
    esac | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -cd '[:print:]\n' | sed 's/^ *//; s/ *$//' |
        { grep -v '^$' || true; } | sort -u | paste -sd ' '
}
failures=0
expect() { # expect SHELL "CANDIDATES" LINE
    local got
    got="$(candidates "$1" "$3")"
    if [ "$got" != "$2" ]; then
        echo "FAIL: $1: '$3' completes to '$got', expected '$2'" >&2
        failures=$((failures + 1))
    fi
}
# section HEADING: the first word of each entry of that section of the help read on stdin.
section() {
    awk -v heading="$1:" '
        /^[^ ]/ { inside = ($0 == heading); next }
        inside && /^  [^ ]/ { sub(/^  (-h,)?/, ""); sub(/[ :].*/, ""); print }'
}
sorted() { sort -u | paste -sd ' '; }

commands="$("$cli" --help | section Subcommands | sorted)"
[ -n "$commands" ] || { echo "FAIL: no commands in zendrika-cli --help" >&2; exit 1; }
everywhere="$("$cli" --help | section Options | grep -vx -e --help -e --version)"
for shell in "${shells[@]}"; do
    expect "$shell" "$commands" "zendrika-cli "
    for command in $commands; do
        help="$("$cli" "$command" --help)"
        expect "$shell" "$({ section Options <<<"$help" | grep '^--'; echo "$everywhere"; } | sorted)" \
            "zendrika-cli $command --"
        formats="$(sed -n 's/^  --format [A-Z]*:{\([^}]*\)}.*/\1/p' <<<"$help" | tr ',' '\n' | sorted)"
        if [ -n "$formats" ]; then
            expect "$shell" "$formats" "zendrika-cli $command --format "
        fi
    done
    if [ -n "$window" ]; then
        expect "$shell" "$("$window" --help | sed -nE 's/^  (-[a-z], )?(--[a-z-]+).*/\2/p' | sorted)" \
            "zendrika --"
        expect "$shell" "de en fr" "zendrika --lang "
    fi
done
((failures == 0)) || exit 1
echo "check-completion-shells: ${shells[*]} complete as --help says"
