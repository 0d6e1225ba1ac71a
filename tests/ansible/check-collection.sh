#!/usr/bin/env bash
# The Ansible collection as an operations team runs it: built and installed from its tarball,
# its modules' and filter's documentation read back with ansible-doc, then the example playbook
# from the controller over SSH to a jump host in each of two segments (run by netns-run.sh
# --layout segments, in the controller), each jump host running this build's zendrika-cli
# against its own simulated devices on its own subnet. sshd, its keys and Ansible's
# configuration are made here for the test; nothing of ~/.ssh, ~/.ansible or the system's sshd
# configuration is used.
#   check-collection.sh ZENDRIKA-CLI ZENDRIKA-DEVICESIM COLLECTION-DIR PROJECT-VERSION
set -euo pipefail
cli="$1" sim="$2" source="$3" version="$4"
here="$(cd "$(dirname "$0")" && pwd)"

for tool in ansible-playbook ansible-galaxy ansible-doc ssh ssh-keygen python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
[ -x /usr/sbin/sshd ] || { echo "SKIP: openssh-server is not installed" >&2; exit 77; }
read -ra jumps <<<"${ZENDRIKA_JUMP_NETNS:?run by netns-run.sh --layout segments}"
read -ra segments <<<"$ZENDRIKA_SEGMENT_NETNS"

tmp="$(mktemp -d)"
# The SSH connections Ansible keeps open between tasks: in a folder of this run alone, named in
# ssh's own arguments, so that two runs at once (each with its own jump hosts behind the same
# addresses) never share a master connection, whatever Ansible's defaults are.
controls="$(mktemp -d /tmp/zk-cp.XXXXXX)"
declare -A sims
pids=()
cleanup() {
    local pid socket
    # The connections Ansible keeps open to the jump hosts between tasks.
    for socket in "$controls"/*; do
        [ -S "$socket" ] && ssh -F /dev/null -o ControlPath="$socket" -O exit jump 2>/dev/null
    done
    for pid in "${pids[@]}" "${sims[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$tmp" "$controls"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

export LC_ALL=C.UTF-8 HOME="$tmp/home" ANSIBLE_CONFIG="$tmp/ansible.cfg"
unset SSH_AUTH_SOCK ANSIBLE_COLLECTIONS_PATH ANSIBLE_COLLECTIONS_PATHS
mkdir -p "$HOME"

# --- The collection: compiled, its version the program's, built and installed from the tarball.
PYTHONPYCACHEPREFIX="$tmp/pycache" python3 -m py_compile "$source"/plugins/*/*.py ||
    fail "the collection's Python does not compile"
galaxy_version="$(sed -n 's/^version: *//p' "$source/galaxy.yml")"
[[ "$galaxy_version" == "$version" || "$galaxy_version" == "$version.0" ]] ||
    fail "galaxy.yml says version $galaxy_version, the program is $version"
ansible-galaxy collection build "$source" --output-path "$tmp/dist" >"$tmp/build.out" 2>&1 ||
    fail "ansible-galaxy collection build failed: $(cat "$tmp/build.out")"
if grep -qi 'warning\|error' "$tmp/build.out"; then
    fail "the collection build is not clean: $(cat "$tmp/build.out")"
fi
tarball="$tmp/dist/zendrika-commission-$galaxy_version.tar.gz"
ansible-galaxy collection install "$tarball" -p "$tmp/collections" >"$tmp/install.out" 2>&1 ||
    fail "ansible-galaxy collection install failed: $(cat "$tmp/install.out")"
installed="$tmp/collections/ansible_collections/zendrika/commission"

cat >"$ANSIBLE_CONFIG" <<CFG
[defaults]
collections_path = $tmp/collections
local_tmp = $tmp/home/local
remote_tmp = $tmp/remote
host_key_checking = True
retry_files_enabled = False
interpreter_python = /usr/bin/python3
forks = 5
[ssh_connection]
pipelining = True
control_path_dir = $controls
ssh_args = -F /dev/null -o IdentitiesOnly=yes -o IdentityFile=$tmp/client -o UserKnownHostsFile=$tmp/known_hosts -o GlobalKnownHostsFile=/dev/null -o StrictHostKeyChecking=yes -o BatchMode=yes -o ControlMaster=auto -o ControlPersist=60s -o ControlPath=$controls/%C
CFG

for module in search_info device assign; do
    if ! ansible-doc -t module "zendrika.commission.$module" >"$tmp/doc.out" 2>&1; then
        fail "ansible-doc does not show $module: $(cat "$tmp/doc.out")"
    elif ! grep -q "^> ZENDRIKA.COMMISSION.${module^^} " "$tmp/doc.out" ||
        ! grep -q '^EXAMPLES:' "$tmp/doc.out" || ! grep -q '^RETURN VALUES:' "$tmp/doc.out" ||
        ! grep -q 'executable' "$tmp/doc.out" || grep -qi 'warning' "$tmp/doc.out"; then
        fail "ansible-doc's page of $module lacks its parts: $(cat "$tmp/doc.out")"
    fi
done
if ! ansible-doc -t filter zendrika.commission.results_csv >"$tmp/doc.out" 2>&1 ||
    ! grep -q '^> ZENDRIKA.COMMISSION.RESULTS_CSV ' "$tmp/doc.out"; then
    fail "ansible-doc does not show the filter results_csv: $(cat "$tmp/doc.out")"
fi

# --- The jump hosts: sshd in each namespace with a host key of its own, one client key, and a
# PATH holding the build's zendrika-cli (taken away later to play a host without it).
ssh-keygen -q -t ed25519 -N '' -C zendrika-test -f "$tmp/client"
cp "$tmp/client.pub" "$tmp/authorized_keys"
# sshd will not start without its privilege-separation directory, which its service makes.
mkdir -p /run/sshd
for i in "${!jumps[@]}"; do
    n=$((i + 1)) address="192.168.$((71 + i)).2"
    mkdir -p "$tmp/jump$n/bin"
    ln -s "$cli" "$tmp/jump$n/bin/zendrika-cli"
    ssh-keygen -q -t ed25519 -N '' -f "$tmp/jump$n/host_key"
    echo "$address $(cut -d' ' -f1,2 "$tmp/jump$n/host_key.pub")" >>"$tmp/known_hosts"
    ip netns exec "${jumps[i]}" /usr/sbin/sshd -D -e -f /dev/null \
        -o "ListenAddress=$address" -o "HostKey=$tmp/jump$n/host_key" -o PidFile=none \
        -o "AuthorizedKeysFile=$tmp/authorized_keys" -o StrictModes=no \
        -o PermitRootLogin=prohibit-password -o PasswordAuthentication=no \
        -o "SetEnv=PATH=$tmp/jump$n/bin:/usr/sbin:/usr/bin:/sbin:/bin" \
        -o "Subsystem=sftp internal-sftp" -o LogLevel=ERROR 2>>"$tmp/jump$n/sshd.log" &
    pids+=($!)
done

# start_segment N: the simulated devices of segment N, two unconfigured and one at
# 10.(40+N).0.103, with a log of what they receive, started afresh (every device unconfigured).
start_segment() {
    local n="$1"
    [ -z "${sims[$n]:-}" ] || { kill "${sims[$n]}"; wait "${sims[$n]}" 2>/dev/null || true; }
    rm -f "$tmp/seg$n.log" "$tmp/seg$n.ready"
    ip netns exec "${segments[n - 1]}" "$sim" --devices 3 --unconfigured 2 \
        --subnet "10.$((40 + n)).0" --mac-prefix "02:5A:4$n" --log "$tmp/seg$n.log" \
        --ready-file "$tmp/seg$n.ready" &
    sims[$n]=$!
}
for i in "${!segments[@]}"; do
    start_segment $((i + 1))
done
for _ in $(seq 100); do
    ready=0
    for i in "${!jumps[@]}"; do
        n=$((i + 1))
        [ -e "$tmp/seg$n.ready" ] && ip netns exec "${jumps[i]}" ss -Hltn | grep -q ':22 ' &&
            ready=$((ready + 1))
    done
    ((ready == ${#jumps[@]})) && break
    sleep 0.1
done
((ready == ${#jumps[@]})) || { echo "FAIL: sshd or the simulators did not start" >&2; exit 1; }

{
    echo "segments:"
    echo "  hosts:"
    for i in "${!jumps[@]}"; do
        n=$((i + 1))
        echo "    jump$n:"
        echo "      ansible_host: 192.168.$((71 + i)).2"
        echo "      ansible_user: root"
        echo "      ansible_python_interpreter: /usr/bin/python3"
        echo "      zendrika_from: 10.$((40 + n)).0.50"
        echo "      zendrika_mask: 255.255.255.0"
        echo "      zendrika_name_pattern: 'seg$n-{n:02}'"
        # The first keeps its search to the devices' cable, the others search every adapter.
        ((n == 1)) && echo "      zendrika_adapter: lab0"
    done
} >"$tmp/inventory.yml"

# Run from outside the collection, as users do (Ansible warns when run from inside one).
cp "$installed/examples/commission.yml" "$tmp/commission.yml"
# no_warnings NAME: Ansible did not warn in the run NAME.
no_warnings() {
    if grep -q 'WARNING' "$tmp/$1.out"; then
        fail "$1: Ansible warned: $(grep WARNING "$tmp/$1.out")"
    fi
}
# playbook NAME FILE [OPTION...]: a playbook run, its output in NAME.out, its exit code in
# $played.
playbook() {
    local name="$1" file="$2"
    shift 2
    played=0
    ansible-playbook -i "$tmp/inventory.yml" "$file" "$@" >"$tmp/$name.out" 2>&1 || played=$?
    no_warnings "$name"
}
# play NAME [OPTION...]: the example playbook of the installed collection, its CSV in NAME.csv.
play() {
    playbook "$1" "$tmp/commission.yml" -e "zendrika_results_csv=$tmp/$1.csv" "${@:2}"
}
# sets N: how many set requests the devices of segment N have received.
sets() {
    awk '$1 == "recv" && substr($2, 17, 2) == "73" { n++ } END { print n + 0 }' "$tmp/seg$1.log"
}
# recap NAME HOST: the host's line of the play recap, its counters only.
recap() {
    sed -nE "s/^$2 +: (.*)/\1/p" "$tmp/$1.out" | tr -s ' '
}
# csv_is NAME EXPECTED: the CSV holds exactly these records (given with LF), each ending in CRLF.
csv_is() {
    local got
    got="$(cat "$tmp/$1.csv" 2>/dev/null)" || { fail "$1: no CSV was written"; return; }
    if [ "$got" != "$(printf '%s\n' "$2" | sed 's/$/\r/')" ]; then
        fail "$1: the CSV is not what was expected:"$'\n'"$got"
    fi
}
header="segment,mac,ip,mask,name,result"
rows() { # rows SEGMENT RESULT: the two devices of the segment as assign gives them
    local n="$1"
    echo "jump$n,02:5A:4$n:00:00:01,10.$((40 + n)).0.50,255.255.255.0,seg$n-01,$2"
    echo "jump$n,02:5A:4$n:00:00:02,10.$((40 + n)).0.51,255.255.255.0,seg$n-02,$2"
}
show() { sed 's/^/  | /' "$tmp/$1.out" >&2; }
started=0
took() { echo "$1: $((SECONDS - started)) s"; started=$SECONDS; }
took "building, documentation, sshd"

# --- Check mode: the plan of both segments in the CSV, nothing sent.
play check --check
took check
((played == 0)) || { fail "check: ansible-playbook exited with $played"; show check; }
csv_is check "$header"$'\n'"$(rows 1 planned)"$'\n'"$(rows 2 planned)"
[ "$(sets 1)$(sets 2)" = 00 ] || fail "check mode sent set requests ($(sets 1), $(sets 2))"

# --- The real run: every unconfigured device of both segments, each from its own range, with
# each device's settings before and after.
play first --diff
took first
((played == 0)) || { fail "first: ansible-playbook exited with $played"; show first; }
csv_is first "$header"$'\n'"$(rows 1 configured)"$'\n'"$(rows 2 configured)"
[ "$(sets 1)$(sets 2)" = 22 ] || fail "the first run sent $(sets 1) and $(sets 2) set requests"
for n in 1 2; do
    [[ "$(recap first "jump$n")" == "ok="?" changed=1 unreachable=0 failed=0 "* ]] ||
        fail "first: jump$n's recap is $(recap first "jump$n")"
    # The diff of a device: its unconfigured settings, then those it took.
    if ! grep -q "^-        \"ip\": \"0.0.0.0\"," "$tmp/first.out" ||
        ! grep -q "^+        \"ip\": \"10.4$n.0.50\"," "$tmp/first.out"; then
        fail "first: --diff does not show segment $n's devices before and after"
        show first
    fi
done

# --- Again: nothing left to do, nothing changed, nothing sent.
play second
took second
((played == 0)) || { fail "second: ansible-playbook exited with $played"; show second; }
csv_is second "$header"
[ "$(sets 1)$(sets 2)" = 22 ] || fail "the second run sent set requests"
for n in 1 2; do
    [[ "$(recap second "jump$n")" == "ok="?" changed=0 unreachable=0 failed=0 "* ]] ||
        fail "second: jump$n's recap is $(recap second "jump$n")"
done

# --- At once: a jump host without zendrika-cli on its PATH, whose task fails saying so while the
# other segment (new devices again) is commissioned and the CSV has both; and the other modules
# on that first segment, whose devices now have addresses, given the program's path.
rm "$tmp/jump1/bin/zendrika-cli"
start_segment 2
ansible-playbook -i "$tmp/inventory.yml" "$here/modules.yml" -e "zendrika_cli_path=$cli" \
    >"$tmp/modules.out" 2>&1 &
modules=$!
play missing
missing_played=$played
modules_played=0
wait "$modules" || modules_played=$?
took "missing, and the modules"
no_warnings modules
((modules_played == 0)) || { fail "the search and device checks failed"; show modules; }
[ "$(sets 1)" = 3 ] || fail "device sent $(($(sets 1) - 2)) set requests, not the one asked"
((missing_played != 0)) || fail "missing: ansible-playbook succeeded without jump1's zendrika-cli"
# The message names the PATH the jump host's shell makes, which the test does not control.
said="zendrika-cli was not found on this host (PATH is "
told="): install it there or give its path as executable"
if ! grep "^fatal: \[jump1\]: FAILED! =>" "$tmp/missing.out" | grep -F "\"msg\": \"$said" |
    grep -qF "$tmp/jump1/bin:"; then
    fail "missing: jump1 does not say that zendrika-cli is missing"
    show missing
fi
line="$(sed -n 2p "$tmp/missing.csv" 2>/dev/null)"
[[ "$line" == "jump1,,,,,failed: $said"*"$told"$'\r' ]] || fail "missing: the CSV has $line"
sed -i 2d "$tmp/missing.csv" 2>/dev/null || true
csv_is missing "$header"$'\n'"$(rows 2 configured)"
[[ "$(recap missing jump1)" == *" failed=1 "* ]] ||
    fail "missing: jump1's recap is $(recap missing jump1)"
[[ "$(recap missing jump2)" == "ok="?" changed=1 unreachable=0 failed=0 "* ]] ||
    fail "missing: jump2's recap is $(recap missing jump2)"
[ "$(sets 2)" = 2 ] || fail "missing: segment 2 got $(sets 2) set requests"

if ((failures)); then
    for n in 1 2; do
        [ -s "$tmp/jump$n/sshd.log" ] && sed "s/^/  sshd jump$n | /" "$tmp/jump$n/sshd.log" >&2
    done
    exit 1
fi
echo "the collection commissioned both segments"
