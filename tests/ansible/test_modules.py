"""The collection's modules against a stand-in for zendrika-cli (the seam they talk through),
for what the real program on a simulated segment cannot be made to say: exit codes and
messages of failures, result strings the modules do not know, output that is no JSON. Each
module runs as Ansible runs it on a managed host, a Python process given its arguments in a
file; the stand-in logs its command lines and answers from a scenario.

    python3 -m unittest test_modules   (from this directory; COLLECTION_DIR names ansible/)

The modules run under ANSIBLE_PYTHON (/usr/bin/python3 unless set), the Python that has
ansible-core, as on a Debian jump host; without it the tests are skipped.
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

PYTHON = os.environ.get('ANSIBLE_PYTHON', '/usr/bin/python3')
COLLECTION = os.path.abspath(os.environ.get(
    'COLLECTION_DIR', os.path.join(os.path.dirname(__file__), '..', '..', 'ansible')))

# Answers by subcommand: rc, stdout, stderr; every call appends its arguments to the log.
FAKE_CLI = r'''#!/usr/bin/env python3
import json, os, sys
scenario = json.load(open(os.environ['FAKE_CLI_SCENARIO']))
with open(os.environ['FAKE_CLI_LOG'], 'a') as log:
    log.write(json.dumps(sys.argv[1:]) + '\n')
answer = scenario.get(sys.argv[1], {'rc': 99, 'err': 'not in the scenario'})
sys.stdout.write(answer.get('out', ''))
sys.stderr.write(answer.get('err', ''))
sys.exit(answer.get('rc', 0))
'''


def device(ip, mac, name, mask=None, adapter='lab0', **extra):
    row = dict(ip=ip, mac=mac, mask=mask or ('0.0.0.0' if ip == '0.0.0.0' else '255.255.255.0'),
               name=name, adapter=adapter)
    row.update(extra)
    return row


def row(mac, ip, name, outcome, reason='', result=None, mask='255.255.255.0'):
    """A results row as the program prints it: its word, its reason and the English text."""
    return dict(mac=mac, ip=ip, mask=mask, name=name, outcome=outcome, reason=reason,
                result=result or outcome)


def legacy(results_row):
    """The same row from a program before 1.3, which printed the English text alone."""
    return dict((key, value) for key, value in results_row.items()
                if key not in ('outcome', 'reason'))


NEW1 = device('0.0.0.0', '02:5A:41:00:00:01', 'node1')
NEW2 = device('0.0.0.0', '02:5A:41:00:00:02', 'node2')
OLD3 = device('10.41.0.103', '02:5A:41:00:00:03', 'node3')


class ModuleRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if subprocess.run([PYTHON, '-c', 'import ansible'], capture_output=True).returncode:
            raise unittest.SkipTest('%s has no ansible-core' % PYTHON)

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        root = self.dir.name
        os.makedirs(os.path.join(root, 'ansible_collections', 'zendrika'))
        os.symlink(COLLECTION, os.path.join(root, 'ansible_collections', 'zendrika', 'commission'))
        self.cli = os.path.join(root, 'zendrika-cli')
        with open(self.cli, 'w') as f:
            f.write(FAKE_CLI)
        os.chmod(self.cli, 0o755)
        self.log = os.path.join(root, 'calls.log')
        self.scenario = os.path.join(root, 'scenario.json')

    def tearDown(self):
        self.dir.cleanup()

    def run_module(self, module, answers, check_mode=False, diff=False, **args):
        """The module's JSON result and the subcommands the stand-in was called with."""
        with open(self.scenario, 'w') as f:
            json.dump(answers, f)
        args.setdefault('executable', self.cli)
        args['_ansible_check_mode'] = check_mode
        args['_ansible_diff'] = diff
        argsfile = os.path.join(self.dir.name, 'args.json')
        with open(argsfile, 'w') as f:
            json.dump({'ANSIBLE_MODULE_ARGS': args}, f)
        env = dict(os.environ, PYTHONPATH=self.dir.name, FAKE_CLI_SCENARIO=self.scenario,
                   FAKE_CLI_LOG=self.log, PYTHONDONTWRITEBYTECODE='1')
        done = subprocess.run(
            [PYTHON, os.path.join(COLLECTION, 'plugins', 'modules', module + '.py'),
             argsfile], env=env, capture_output=True, text=True)
        try:
            result = json.loads(done.stdout)
        except ValueError:
            self.fail('%s printed no JSON: %s %s' % (module, done.stdout, done.stderr))
        calls = []
        if os.path.exists(self.log):
            with open(self.log) as f:
                calls = [json.loads(line) for line in f]
            os.remove(self.log)
        return result, calls


def searched(*devices, **answer):
    return {'search': dict(rc=answer.get('rc', 0), out=json.dumps(list(devices)),
                           err=answer.get('err', ''))}


class Assign(ModuleRun):
    ARGS = {'from': '10.41.0.50', 'mask': '255.255.255.0', 'name': 'seg1-{n:02}',
            'all_unconfigured': True}

    def assign(self, found, rc=0, rows=(), err='', check_mode=False, **args):
        answers = searched(*found)
        answers['assign'] = dict(rc=rc, out=json.dumps(list(rows)), err=err)
        return self.run_module('assign', answers, check_mode=check_mode,
                               **dict(self.ARGS, **args))

    def test_outcomes(self):
        cases = [
            # what the rows say, the program's exit code and stderr; changed, failed, the message
            ('every device configured',
             [row(NEW1['mac'], '10.41.0.50', 'seg1-01', 'configured'),
              row(NEW2['mac'], '10.41.0.51', 'seg1-02', 'configured')], 0, '',
             True, False, None),
            ('a word this module does not know counts as not configured',
             [row(NEW1['mac'], '10.41.0.50', 'seg1-01', 'configured'),
              row(NEW2['mac'], '', '', 'overheated', 'too warm', 'overheated: too warm')], 0, '',
             True, True, '1 of 2 devices were not configured (02:5A:41:00:00:02: overheated: '
                         'too warm)'),
            ('decided by the word, not by the English text',
             [row(NEW1['mac'], '10.41.0.50', 'seg1-01', 'configured', result='konfiguriert'),
              row(NEW2['mac'], '10.41.0.51', 'seg1-02', 'conflict',
                  '02:5A:41:00:00:09 holds the address too',
                  'configured: but 02:5A:41:00:00:09 holds it too')], 2,
             'zendrika-cli: 1 of 2 devices were configured\n', True, True,
             'zendrika-cli: 1 of 2 devices were configured (02:5A:41:00:00:02: configured: but '
             '02:5A:41:00:00:09 holds it too)'),
            ('a program before 1.3: its English text',
             [legacy(row(NEW1['mac'], '10.41.0.50', 'seg1-01', 'configured')),
              legacy(row(NEW2['mac'], '10.41.0.51', 'seg1-02', 'no-answer', result='no answer'))],
             2, 'zendrika-cli: 1 of 2 devices were configured\n', True, True,
             'zendrika-cli: 1 of 2 devices were configured (02:5A:41:00:00:02: no answer)'),
            ('none took an address', [row(NEW1['mac'], '10.41.0.50', 'seg1-01', 'interrupted'),
                                      row(NEW2['mac'], '10.41.0.51', 'seg1-02', 'not-sent',
                                          result='not sent')], 2,
             'zendrika-cli: 0 of 2 devices were configured\n', False, True,
             'zendrika-cli: 0 of 2 devices were configured (02:5A:41:00:00:01: interrupted; '
             '02:5A:41:00:00:02: not sent)'),
        ]
        for what, rows, rc, err, changed, failed, message in cases:
            with self.subTest(what):
                result, calls = self.assign([NEW1, OLD3, NEW2], rc, rows, err)
                self.assertEqual(result['changed'], changed)
                self.assertEqual(result.get('failed', False), failed)
                self.assertEqual(result['results'],
                                 [dict(dict(outcome='', reason=''), **r) for r in rows])
                self.assertEqual(result['rc'], rc)
                if message:
                    self.assertEqual(result['msg'], message)
                self.assertEqual(calls[1][-3:], ['--', NEW1['mac'], NEW2['mac']])

    def test_diff_is_each_device_before_and_after(self):
        rows = [row(NEW1['mac'], '10.41.0.50', 'seg1-01', 'configured'),
                row(NEW2['mac'], '', '', 'no-answer')]
        answers = searched(NEW1, NEW2)
        answers['assign'] = dict(rc=2, out=json.dumps(rows))
        result, _ = self.run_module('assign', answers, diff=True, **self.ARGS)
        self.assertEqual(result['diff'], {
            'before': {NEW1['mac']: {'ip': '0.0.0.0', 'mask': '0.0.0.0', 'name': 'node1'},
                       NEW2['mac']: {'ip': '0.0.0.0', 'mask': '0.0.0.0', 'name': 'node2'}},
            'after': {NEW1['mac']: {'ip': '10.41.0.50', 'mask': '255.255.255.0',
                                    'name': 'seg1-01'},
                      NEW2['mac']: {'ip': '0.0.0.0', 'mask': '0.0.0.0', 'name': 'node2'}}})
        result, _ = self.run_module('assign', answers, **self.ARGS)
        self.assertNotIn('diff', result)

    def test_program_failure_is_its_message_and_code(self):
        result, _ = self.assign([NEW1], rc=6, err='zendrika-cli: no free address is left from '
                                                  '10.41.0.50 on for lab0\n')
        self.assertTrue(result['failed'])
        self.assertEqual(result['rc'], 6)
        self.assertEqual(result['msg'],
                         'zendrika-cli: no free address is left from 10.41.0.50 on for lab0')

    def test_nothing_left_to_configure_sends_nothing(self):
        for what, found, args in [
                ('every device has an address', [OLD3], {}),
                ('no device answered', [], {}),
                ('the named devices have addresses', [OLD3, NEW1],
                 {'all_unconfigured': False, 'macs': ['02-5a-41-00-00-03']})]:
            with self.subTest(what):
                answers = searched(*found, rc=0 if found else 3)
                result, calls = self.run_module('assign', answers, **dict(self.ARGS, **args))
                self.assertFalse(result['changed'])
                self.assertNotIn('failed', result)
                self.assertEqual([call[0] for call in calls], ['search'])
                self.assertEqual(result['skipped'], [OLD3] if 'macs' in args else [])

    def test_which_devices_is_asked_once(self):
        for what, args in [('neither', {'all_unconfigured': False}),
                           ('both', {'macs': [NEW1['mac']]})]:
            with self.subTest(what):
                result, calls = self.run_module('assign', searched(NEW1), **dict(self.ARGS, **args))
                self.assertEqual(result['msg'],
                                 'give either all_unconfigured: true or the MAC addresses in macs')
                self.assertEqual(calls, [])

    def test_check_mode_is_the_dry_run(self):
        rows = [row(NEW1['mac'], '10.41.0.50', 'seg1-01', 'planned')]
        result, calls = self.assign([NEW1], 0, rows, check_mode=True)
        self.assertTrue(result['changed'])
        self.assertEqual(result['configured'], 1)
        self.assertIn('--dry-run', calls[1])

    def test_output_that_is_no_list_fails_cleanly(self):
        for out in ['not json', '{"mac": "x"}', '[1, 2]']:
            with self.subTest(out):
                answers = searched(NEW1)
                answers['assign'] = dict(rc=0, out=out)
                result, _ = self.run_module('assign', answers, **self.ARGS)
                self.assertTrue(result['failed'])
                self.assertIn('zendrika-cli printed', result['msg'])


class Search(ModuleRun):
    def test_reads_the_documented_fields_only(self):
        extra = device('0.0.0.0', '02:5a:41:00:00:01', 'n\u00e9,"1"', record='kept')
        del extra['adapter']
        result, calls = self.run_module('search_info', searched(extra, OLD3), adapter=['lab0'],
                                        wait=2.5)
        self.assertFalse(result['changed'])
        self.assertEqual(result['devices'][0], dict(
            ip='0.0.0.0', mac='02:5A:41:00:00:01', mask='0.0.0.0', name='n\u00e9,"1"',
            adapter=''))
        self.assertEqual(result['unconfigured'], 1)
        self.assertEqual(calls, [['search', '--format=json', '--adapter=lab0', '--wait=2.5']])

    def test_missing_program(self):
        result, _ = self.run_module('search_info', {}, executable='/nonexistent/zendrika-cli')
        self.assertTrue(result['failed'])
        self.assertEqual(result['msg'], 'zendrika-cli was not found at /nonexistent/zendrika-cli'
                                        ' on this host: install it there or give its path as '
                                        'executable')


class Device(ModuleRun):
    ARGS = dict(mac='02:5a:41:00:00:03', ip='10.41.0.103', mask='255.255.255.0')

    def test_idempotent_and_check_mode(self):
        cases = [
            # what, the device's settings asked for, check mode; changed, subcommands called
            ('exactly these, name not given', {}, False, False, ['search']),
            ('exactly these with its name', {'name': 'node3'}, False, False, ['search']),
            ('another name', {'name': 'press-3', 'reconfigure': True}, False, True,
             ['search', 'set']),
            ('another address in check mode', {'ip': '10.41.0.60', 'reconfigure': True}, True,
             True, ['search']),
        ]
        for what, args, check_mode, changed, called in cases:
            with self.subTest(what):
                answers = searched(NEW1, OLD3)
                answers['set'] = dict(rc=0, out='configured\n')
                result, calls = self.run_module('device', answers, check_mode=check_mode,
                                                **dict(self.ARGS, **args))
                self.assertEqual(result['changed'], changed)
                self.assertEqual([call[0] for call in calls], called)
                if 'set' in called:
                    self.assertEqual(calls[1], ['set', '--reconfigure', '--', '02:5A:41:00:00:03',
                                                '10.41.0.103', '255.255.255.0', 'press-3'])
                if check_mode:
                    self.assertEqual(result['request'], dict(
                        mac='02:5A:41:00:00:03', ip='10.41.0.60', mask='255.255.255.0',
                        name='node3', adapter='lab0'))

    def test_parameters_stay_values(self):
        # Every parameter that reaches the command line, given as an option of the program.
        answers = searched(NEW1)
        answers['set'] = dict(rc=0)
        _, calls = self.run_module('device', answers, mac='02:5A:41:00:00:01', ip='10.41.0.50',
                                   mask='255.255.255.0', name='--force', adapter='--reconfigure')
        self.assertEqual(calls[0], ['search', '--format=json', '--adapter=--reconfigure'])
        self.assertEqual(calls[1], ['set', '--adapter=--reconfigure', '--', '02:5A:41:00:00:01',
                                    '10.41.0.50', '255.255.255.0', '--force'])
        answers = searched(NEW1)
        answers['assign'] = dict(rc=0, out='[]')
        _, calls = self.run_module('assign', answers, **{
            'from': '--force', 'mask': '--dry-run', 'name': '--all-unconfigured',
            'adapter': '--wait', 'all_unconfigured': True})
        self.assertEqual(calls[1], ['assign', '--from=--force', '--mask=--dry-run',
                                    '--format=json', '--name=--all-unconfigured',
                                    '--adapter=--wait', '--', NEW1['mac']])

    def test_diff_in_check_mode(self):
        result, _ = self.run_module('device', searched(OLD3), check_mode=True, diff=True,
                                    **dict(self.ARGS, ip='10.41.0.60', reconfigure=True))
        self.assertEqual(result['diff'], {
            'before': {'ip': '10.41.0.103', 'mask': '255.255.255.0', 'name': 'node3'},
            'after': {'ip': '10.41.0.60', 'mask': '255.255.255.0', 'name': 'node3'}})

    def test_failures(self):
        cases = [
            ('the program refuses', searched(NEW1), False, 5,
             'zendrika-cli: no acknowledgement from 02:5A:41:00:00:01\n',
             5, 'zendrika-cli: no acknowledgement from 02:5A:41:00:00:01'),
            ('check mode: not found', searched(OLD3), True, 0, '', 3,
             'no device 02:5A:41:00:00:01 answered the search'),
        ]
        for what, answers, check_mode, rc, err, want_rc, message in cases:
            with self.subTest(what):
                answers['set'] = dict(rc=rc, err=err)
                result, _ = self.run_module('device', answers, check_mode=check_mode,
                                            mac='02:5A:41:00:00:01', ip='10.41.0.50',
                                            mask='255.255.255.0')
                self.assertTrue(result['failed'])
                self.assertEqual(result['rc'], want_rc)
                self.assertEqual(result['msg'], message)


class ResultsCsv(unittest.TestCase):
    HOSTVARS = {
        'a': {'commissioned': {'results': [
            row('02:5A:41:00:00:01', '10.41.0.50', '=cmd|"x",\r\nz', 'configured'),
            row('02:5A:41:00:00:02', '10.41.0.51', "@SUM(1+1)*cmd|' /C calc'!A0", 'configured'),
            row('02:5A:41:00:00:03', '10.41.0.52', "'-1", 'configured')]}},
        'b': {'commissioned': {'failed': True, 'msg': 'zendrika-cli was not found'}},
        'c': {},
    }

    @classmethod
    def setUpClass(cls):
        sys.path.insert(0, os.path.join(COLLECTION, 'plugins', 'filter'))
        import results_csv
        cls.filter = results_csv

    def test_records(self):
        header = 'segment,mac,ip,mask,name,result\r\n'
        rest = 'b,,,,,failed: zendrika-cli was not found\r\nc,,,,,not run\r\n'
        for raw, names in [
                (False, ['"\'=cmd|""x"",\r\nz"', "'@SUM(1+1)*cmd|' /C calc'!A0", "''-1"]),
                (True, ['"=cmd|""x"",\r\nz"', "@SUM(1+1)*cmd|' /C calc'!A0", "'-1"])]:
            with self.subTest(raw=raw):
                rows = ''.join('a,02:5A:41:00:00:0%d,10.41.0.5%d,255.255.255.0,%s,configured\r\n'
                               % (i + 1, i, name) for i, name in enumerate(names))
                self.assertEqual(
                    self.filter.results_csv(['a', 'b', 'c'], self.HOSTVARS, 'commissioned',
                                            raw=raw),
                    header + rows + rest)

    def test_cells_that_open_as_formulas(self):
        for cell, safe in [('=1', "'=1"), ('+1', "'+1"), ('-1', "'-1"), ('@x', "'@x"),
                           ('\tx', "'\tx"), ('\rx', "'\rx"), ("'=1", "''=1"), ("''@", "'''@"),
                           ("'x", "'x"), ("'", "'"), ('', ''), ('a=1', 'a=1'),
                           ('seg1-01', 'seg1-01')]:
            with self.subTest(cell=cell):
                self.assertEqual(self.filter.spreadsheet_safe(cell), safe)


if __name__ == '__main__':
    unittest.main()
