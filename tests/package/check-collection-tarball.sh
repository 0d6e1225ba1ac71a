#!/usr/bin/env bash
# The Ansible collection's tarball that scripts/package.sh leaves beside the .deb, as a user
# installs it: one tarball of the program's version, which ansible-galaxy installs and whose
# modules ansible-doc then shows.
#   check-collection-tarball.sh DIRECTORY PROJECT-VERSION
set -euo pipefail
dir="$1" version="$2"
[[ "$version" == *.*.* ]] || version="$version.0"
shopt -s nullglob
tarballs=("$dir"/zendrika-commission-*.tar.gz)
if ((${#tarballs[@]} != 1)); then
    echo "check-collection-tarball: no single collection tarball in $dir" >&2
    exit 1
fi
[ "${tarballs[0]##*/}" = "zendrika-commission-$version.tar.gz" ] ||
    { echo "check-collection-tarball: ${tarballs[0]} is not version $version" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp" ANSIBLE_COLLECTIONS_PATH="$tmp/collections" LC_ALL=C.UTF-8
ansible-galaxy collection install "${tarballs[0]}" -p "$tmp/collections" >/dev/null
for module in search_info device assign; do
    ansible-doc -t module "zendrika.commission.$module" | grep -q '^RETURN VALUES:' ||
        { echo "check-collection-tarball: ansible-doc shows no $module" >&2; exit 1; }
done
# The old name of search_info leads to it, saying that it is deprecated.
ansible-doc -t module zendrika.commission.search >"$tmp/search.out" 2>&1 || true
if ! grep -q '^> ZENDRIKA.COMMISSION.SEARCH_INFO ' "$tmp/search.out" ||
    ! grep -q 'has been deprecated' "$tmp/search.out"; then
    echo "check-collection-tarball: search does not lead to search_info: $(cat "$tmp/search.out")" >&2
    exit 1
fi
