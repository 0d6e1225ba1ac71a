# -*- coding: utf-8 -*-
# Copyright: Zendrika developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
"""Runs zendrika-cli on the managed host and reads what it prints.

The one place that knows the command line: where the program is, how a failure is reported
(its own message on standard error and its exit code), and which fields its JSON lists carry.
The modules use nothing else to talk to it.
"""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os
import re

# Exit codes of zendrika-cli (its manual page and README list them).
EXIT_SUCCESS = 0
EXIT_ROWS_FAILED = 2
EXIT_NOT_FOUND = 3
EXIT_HAS_ADDRESS = 7

# The members of the JSON objects of `search` and of the results of `assign`. Members added by
# later versions of the program are not read.
DEVICE_KEYS = ('ip', 'mac', 'mask', 'name', 'adapter')
RESULT_KEYS = ('mac', 'ip', 'mask', 'name', 'outcome', 'reason', 'result')

UNCONFIGURED = '0.0.0.0'

COMMON_ARGUMENT_SPEC = dict(
    executable=dict(type='path'),
)

_MAC = re.compile(r'^[0-9A-Fa-f]{2}([:-][0-9A-Fa-f]{2}){5}$')


def normal_mac(text):
    """A MAC address as the program prints it (upper case, colons); other text unchanged."""
    if text is None or not _MAC.match(text):
        return text
    return text.replace('-', ':').upper()


def result_kind(row):
    """The outcome of a results row: the word the program gives it (`outcome`); from a program
    before 1.3, which gave only the English `result`, the text before the explanation."""
    if row.get('outcome'):
        return row['outcome']
    return (row.get('result') or '').split(':', 1)[0].strip()


class Cli(object):
    """zendrika-cli on the managed host, for one module run."""

    def __init__(self, module):
        self.module = module
        self.path = self._find()

    def _find(self):
        given = self.module.params.get('executable')
        if given:
            if os.path.isfile(given) and os.access(given, os.X_OK):
                return given
            self.module.fail_json(
                msg='zendrika-cli was not found at %s on this host: install it there or give '
                    'its path as executable' % given)
        found = self.module.get_bin_path('zendrika-cli')
        if found is None:
            self.module.fail_json(
                msg='zendrika-cli was not found on this host (PATH is %s): install it there '
                    'or give its path as executable' % os.environ.get('PATH', ''))
        return found

    def run(self, args):
        """(rc, stdout, stderr, command) of one run of the program."""
        command = [self.path] + [str(arg) for arg in args]
        # The program's messages are English; its lists are UTF-8 whatever the locale says.
        rc, out, err = self.module.run_command(command, environ_update={'LC_ALL': 'C.UTF-8'},
                                               encoding='utf-8', errors='surrogate_or_replace')
        return rc, out, err, command

    def fail(self, rc, out, err, command, **extra):
        """Fails the task with the program's own message and exit code."""
        message = err.strip() or 'zendrika-cli exited with %d' % rc
        self.module.fail_json(msg=message, rc=rc, stdout=out, stderr=err, cmd=command, **extra)

    def parse_list(self, out, keys, command):
        """The objects of a JSON list, each with exactly the given members (text)."""
        try:
            rows = json.loads(out) if out.strip() else []
        except ValueError as error:
            self.module.fail_json(msg='zendrika-cli printed no JSON list: %s' % error,
                                  stdout=out, cmd=command)
        if not isinstance(rows, list) or not all(isinstance(row, dict) for row in rows):
            self.module.fail_json(msg='zendrika-cli printed JSON that is no list of objects',
                                  stdout=out, cmd=command)
        return [dict((key, _text(row.get(key))) for key in keys) for row in rows]

    def search(self, adapters=None, wait=None):
        """Every device that answers a search; an empty list when none does."""
        # Values joined to their options, so that an adapter named "--wait" stays a name.
        args = ['search', '--format=json']
        args += ['--adapter=%s' % adapter for adapter in adapters or []]
        if wait is not None:
            args.append('--wait=%s' % wait)
        rc, out, err, command = self.run(args)
        if rc == EXIT_NOT_FOUND:
            return []
        if rc != EXIT_SUCCESS:
            self.fail(rc, out, err, command)
        devices = self.parse_list(out, DEVICE_KEYS, command)
        for device in devices:
            device['mac'] = normal_mac(device['mac'])
        return devices


def _text(value):
    if value is None:
        return ''
    return value if isinstance(value, str) else str(value)
