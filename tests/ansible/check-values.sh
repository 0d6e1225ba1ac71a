#!/usr/bin/env bash
# The device module with parameters that read like the program's options, run as Ansible runs
# it on a managed host (a Python process given its arguments in a file) against this build's
# zendrika-cli on the commissioning network (netns-run.sh --layout isolated), whose devices'
# cable holds a squatter at 10.9.0.77. A parameter is a value: a name of "--force" does not
# send the squatter's address, a name of "--reconfigure" does not change a device that has an
# address; nothing is sent to any device.
#   check-values.sh ZENDRIKA-CLI ZENDRIKA-DEVICESIM COLLECTION-DIR
set -euo pipefail
cli="$1" sim="$2" source="$3"
# The Python that has ansible-core, as on a Debian jump host.
python="${ANSIBLE_PYTHON:-/usr/bin/python3}"
"$python" -c 'from ansible.module_utils.basic import AnsibleModule' 2>/dev/null ||
    { echo "SKIP: $python has no ansible-core" >&2; exit 77; }
tmp="$(mktemp -d)"
simpid=
cleanup() {
    [ -z "$simpid" ] || kill "$simpid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp/ansible_collections/zendrika"
ln -s "$source" "$tmp/ansible_collections/zendrika/commission"

# 02:5A:4B:00:00:01 unconfigured, 02:5A:4B:00:00:02 at 10.9.0.102.
ip netns exec "${ZENDRIKA_DEVICE_NETNS:?run by netns-run.sh}" "$sim" --devices 2 \
    --unconfigured 1 --log "$tmp/sim.log" --ready-file "$tmp/ready" &
simpid=$!
for _ in $(seq 100); do
    [ -e "$tmp/ready" ] && break
    sleep 0.05
done
[ -e "$tmp/ready" ] || { echo "FAIL: the simulator did not start" >&2; exit 1; }

failures=0
# device RC MAC IP NAME [EXTRA-JSON]: the module fails with the program's exit code RC.
device() {
    local rc="$1" mac="$2" ip="$3" name="$4" out
    printf '{"ANSIBLE_MODULE_ARGS": {"executable": "%s", "mac": "%s", "ip": "%s", "mask": "255.255.255.0", "name": "%s"}}' \
        "$cli" "$mac" "$ip" "$name" >"$tmp/args.json"
    out="$(PYTHONPATH="$tmp" PYTHONDONTWRITEBYTECODE=1 "$python" \
        "$source/plugins/modules/device.py" "$tmp/args.json")" || true
    if ! "$python" -c 'import json, sys
result = json.loads(sys.argv[1])
sys.exit(0 if result.get("failed") and result.get("rc") == int(sys.argv[2]) else 1)' "$out" "$rc"; then
        echo "FAIL: name \"$name\" for $mac at $ip did not fail with exit code $rc: $out" >&2
        failures=$((failures + 1))
    fi
}
device 6 02:5A:4B:00:00:01 10.9.0.77 --force
device 7 02:5A:4B:00:00:02 10.9.0.60 --reconfigure

# A set request has the letter "s" (0x73) after its eight bytes of magic.
sets="$(awk '$1 == "recv" && substr($2, 17, 2) == "73" { n++ } END { print n + 0 }' "$tmp/sim.log")"
if [ "$sets" != 0 ]; then
    echo "FAIL: $sets set requests reached the devices" >&2
    failures=$((failures + 1))
fi
((failures == 0)) || exit 1
echo "check-values: the parameters stayed values, nothing was sent"
