#!/usr/bin/python3
"""Every command's JSON against its schema in docs/schema, as a script meets it: this build's
zendrika-cli on the commissioning network (run by netns-run.sh --layout isolated), whose
devices' side holds simulated devices and a squatter at 10.9.0.77 that answers ARP only.

    check-schemas.py ZENDRIKA-CLI ZENDRIKA-DEVICESIM SCHEMA-DIR

Beyond the schemas: the outcome words a script branches on, and one order of the search's
rows in every format however the answers arrive.
"""

import csv
import io
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

try:
    import jsonschema
except ImportError:
    print('SKIP: python3-jsonschema is not installed', file=sys.stderr)
    sys.exit(77)

CLI, SIM, SCHEMAS = sys.argv[1:4]
DEVICE_NETNS = os.environ['ZENDRIKA_DEVICE_NETNS']
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print('FAIL: ' + what, file=sys.stderr)


def validator(name):
    with open(os.path.join(SCHEMAS, name + '.json')) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema, format_checker=jsonschema.FormatChecker())


def run(*args, expect=(0,), stdin=None):
    done = subprocess.run([CLI, *args], capture_output=True, text=True, env=ENV, input=stdin)
    check(done.returncode in expect, '%s exited with %d: %s' % (' '.join(args), done.returncode,
                                                                 done.stderr.strip()))
    return done.stdout


def valid(name, args, text=None, **kwargs):
    """The command's JSON, validated against the schema NAME; its rows."""
    out = text if text is not None else run(*args, **kwargs)
    try:
        document = json.loads(out)
    except ValueError as error:
        check(False, '%s printed no JSON (%s): %r' % (' '.join(args), error, out[:200]))
        return []
    for error in validator(name).iter_errors(document):
        check(False, '%s does not meet %s.json: %s at %s' % (
            ' '.join(args), name, error.message, list(error.absolute_path)))
    return document


def outcomes(rows):
    return dict((row['mac'], row['outcome']) for row in rows)


tmp = tempfile.mkdtemp()
ENV = dict(os.environ, XDG_DATA_HOME=os.path.join(tmp, 'data'), LC_ALL='C.UTF-8')
ready = os.path.join(tmp, 'ready')
# Four devices, the first two unconfigured; each answers within 0-150 ms in no fixed order.
sim = subprocess.Popen(['ip', 'netns', 'exec', DEVICE_NETNS, SIM, '--devices', '4',
                        '--unconfigured', '2', '--delay-ms', '0-150', '--ready-file', ready])
try:
    for _ in range(100):
        if os.path.exists(ready):
            break
        time.sleep(0.05)

    # --- What only reads: the adapters, the devices (sorted, however they answered), free.
    valid('adapters', ['adapters', '--format', 'json'])
    sorted_rows = [valid('search', ['search', '--format', 'json']) for _ in range(2)]
    key = [(row['adapter'], tuple(int(o) for o in row['ip'].split('.')), row['mac'])
           for row in sorted_rows[0]]
    check(len(key) == 4 and key == sorted(key), 'search is not sorted: %s' % key)
    check(sorted_rows[0] == sorted_rows[1], 'two searches list the devices in other orders')
    text = run('search', '--format', 'csv')
    check([row['mac'] for row in csv.DictReader(io.StringIO(text))] ==
          [row['mac'] for row in sorted_rows[0]], 'search --format csv has another order')
    arrival = valid('search', ['search', '--format', 'json', '--order', 'arrival'])
    check(sorted(row['mac'] for row in arrival) == sorted(row['mac'] for row in sorted_rows[0]),
          'search --order arrival lists other devices')
    valid('free', ['free', '--format', 'json', '--count', '3'])

    # --- set: configured; the squatter's address refused; a device that is not there.
    rows = valid('set', ['set', '--format', 'json', '02:5A:4B:00:00:01', '10.9.0.50',
                         '255.255.255.0', 'press-1'])
    check(outcomes(rows) == {'02:5A:4B:00:00:01': 'configured'}, 'set: %s' % rows)
    rows = valid('set', ['set', '--format', 'json', '02:5A:4B:00:00:02', '10.9.0.77',
                         '255.255.255.0'], expect=(6,))
    check(outcomes(rows) == {'02:5A:4B:00:00:02': 'refused'} and rows[0]['reason'],
          'set onto the squatter: %s' % rows)
    rows = valid('set', ['set', '--format', 'json', '02:5A:4B:00:00:09', '10.9.0.51',
                         '255.255.255.0'], expect=(3,))
    check(outcomes(rows) == {'02:5A:4B:00:00:09': 'not-found'}, 'set of no device: %s' % rows)

    # --- assign: the plan, then the run, of the unconfigured device and one that is not there.
    rows = valid('assign', ['assign', '--format', 'json', '--from', '10.9.0.60', '--mask',
                            '255.255.255.0', '--dry-run', '02:5A:4B:00:00:02'])
    check(outcomes(rows) == {'02:5A:4B:00:00:02': 'planned'}, 'assign --dry-run: %s' % rows)
    rows = valid('assign', ['assign', '--format', 'json', '--from', '10.9.0.60', '--mask',
                            '255.255.255.0', '02:5A:4B:00:00:02', '02:5A:4B:00:00:09'],
                 expect=(2,))
    check(outcomes(rows) == {'02:5A:4B:00:00:02': 'configured',
                             '02:5A:4B:00:00:09': 'left-out'}, 'assign: %s' % rows)

    # --- batch: one row of each kind a plan meets.
    plan = ('mac,ip,mask,name\n'
            '02:5A:4B:00:00:02,10.9.0.52,255.255.255.0,press-2\n'
            '02:5A:4B:00:00:03,10.9.0.77,255.255.255.0,held\n'
            '02:5A:4B:00:00:09,10.9.0.53,255.255.255.0,absent\n'
            'zz,10.9.0.54,255.255.255.0,bad\n')
    rows = valid('batch', ['batch', '-', '--format', 'json', '--reconfigure'], stdin=plan,
                 expect=(2,))
    check([row['outcome'] for row in rows] == ['configured', 'refused', 'not-found', 'invalid'],
          'batch outcomes: %s' % [row['outcome'] for row in rows])
    check([row['line'] for row in rows] == [2, 3, 4, 5], 'batch lines: %s' % rows)

    # --- The record: its devices, its log, and watch's events as lines.
    valid('devices', ['devices', '--format', 'json'])
    acts = valid('log', ['log', '--format', 'json'])
    check(len(acts) >= 4, 'log lists %d acts' % len(acts))
    lines = run('watch', '--count', '2', '--interval', '1', '--format', 'jsonl').splitlines()
    check(len(lines) >= 4, 'watch printed %d events' % len(lines))
    for line in lines:
        valid('watch', ['watch'], text=line)
finally:
    sim.send_signal(signal.SIGTERM)
    sim.wait()
    subprocess.run(['rm', '-rf', tmp])

if failures:
    sys.exit(1)
print('check-schemas: every command meets its schema')
