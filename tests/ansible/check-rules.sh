#!/usr/bin/env bash
# The collection by its ecosystem's rules, offline and with Debian's packages only: copied into
# an ansible_collections/zendrika/commission tree of its own (a git repository, as ansible-test
# wants), then ansible-lint with no finding, every test of ansible-test sanity that runs without
# fetching from the network, and the unit tests of its module_utils under pytest.
#   check-rules.sh COLLECTION-DIR [PROJECT-LICENSE]
# With PROJECT-LICENSE, the collection's own LICENSE must be the project's, word for word.
set -euo pipefail
source="$1"
for tool in ansible-lint ansible-test git; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
python=/usr/bin/python3
"$python" -c 'import pytest' 2>/dev/null || { echo "SKIP: python3-pytest is not installed" >&2; exit 77; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if [ -n "${2:-}" ] && ! cmp -s "$source/LICENSE" "$2"; then
    fail "the collection's LICENSE is not the project's $2"
fi
tree="$tmp/ansible_collections/zendrika/commission"
mkdir -p "$(dirname "$tree")"
cp -R "$source" "$tree"
find "$tree" -name __pycache__ -prune -exec rm -rf {} +
git -C "$tree" init -q
git -C "$tree" add -A
export HOME="$tmp/home" ANSIBLE_LOCAL_TEMP="$tmp/home/tmp" PYTHONDONTWRITEBYTECODE=1
mkdir -p "$HOME"

# --- ansible-lint with every rule; --offline, so that it installs nothing.
if ! (cd "$tree" && ANSIBLE_COLLECTIONS_PATH="$tmp" ansible-lint --offline --nocolor) >"$tmp/lint.out" 2>&1; then
    fail "ansible-lint has findings:"$'\n'"$(cat "$tmp/lint.out")"
fi

# --- ansible-test sanity. These tests pip-install pinned requirements from PyPI into a virtual
# environment of their own before they run, which cannot happen offline: ansible-doc, changelog,
# import, pep8, pylint, runtime-metadata, validate-modules and yamllint (ansible-lint covers YAML,
# the collection's test covers ansible-doc).
needs_network=(ansible-doc changelog import pep8 pylint runtime-metadata validate-modules yamllint)
skips=()
for test in "${needs_network[@]}"; do
    skips+=(--skip-test "$test")
done
version="$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')"
if ! (cd "$tree" && ansible-test sanity --local --python "$version" "${skips[@]}" --color no) \
    >"$tmp/sanity.out" 2>&1; then
    fail "ansible-test sanity fails:"$'\n'"$(grep -v 'Using locale' "$tmp/sanity.out")"
fi

# --- The unit tests, from the collection's place in the tree as ansible-test units runs them.
if ! (cd "$tree" && PYTHONPATH="$tmp" "$python" -m pytest -q -p no:cacheprovider tests/unit) \
    >"$tmp/units.out" 2>&1; then
    fail "the unit tests fail:"$'\n'"$(cat "$tmp/units.out")"
fi

((failures == 0)) || exit 1
echo "check-rules: ansible-lint, ansible-test sanity (all that runs offline) and the unit tests pass"
