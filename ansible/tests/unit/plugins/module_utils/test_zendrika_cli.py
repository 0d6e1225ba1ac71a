# -*- coding: utf-8 -*-
# Copyright: Zendrika developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
"""What the modules read from zendrika-cli: MAC addresses, result words, JSON lists, and the
command line of a search. Run by pytest from the collection's place in an
ansible_collections/zendrika/commission tree, as ansible-test units runs it."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json

import pytest

from ansible_collections.zendrika.commission.plugins.module_utils.zendrika_cli import (
    DEVICE_KEYS, RESULT_KEYS, Cli, normal_mac, result_kind)


class Failed(Exception):
    pass


class FakeModule(object):
    """The parts of AnsibleModule that Cli uses; a failure raises with its arguments."""

    def __init__(self, answer=(0, '', '')):
        self.params = {'executable': None}
        self.answer = answer
        self.commands = []

    def get_bin_path(self, name):
        return '/usr/bin/' + name

    def run_command(self, command, **kwargs):
        self.commands.append(command)
        return self.answer

    def fail_json(self, **kwargs):
        raise Failed(kwargs)


@pytest.mark.parametrize('text, normal', [
    ('02-5a-4b-00-00-01', '02:5A:4B:00:00:01'),
    ('02:5A:4B:00:00:01', '02:5A:4B:00:00:01'),
    ('02:5A:4B:00:00', '02:5A:4B:00:00'),  # no MAC: left as it is, for the program to refuse
    ('--force', '--force'),
    (None, None),
])
def test_normal_mac(text, normal):
    assert normal_mac(text) == normal


@pytest.mark.parametrize('row, kind', [
    ({'outcome': 'configured', 'result': 'configured'}, 'configured'),
    ({'outcome': 'conflict', 'result': 'conflict with 02:5A:4B:00:00:03'}, 'conflict'),
    # The word decides, whatever the English says.
    ({'outcome': 'refused', 'result': 'configured: no'}, 'refused'),
    # A program before 1.3 printed the English text alone.
    ({'result': 'left out: it is listed twice'}, 'left out'),
    ({'outcome': '', 'result': 'no answer'}, 'no answer'),
    ({}, ''),
])
def test_result_kind(row, kind):
    assert result_kind(row) == kind


def test_lists_keep_the_documented_members_only():
    rows = [{'mac': '02:5A:4B:00:00:01', 'ip': None, 'mask': None, 'name': 'n\u00e9',
             'outcome': 'left-out', 'reason': 'it is listed twice', 'result': 'x', 'line': 3}]
    parsed = Cli(FakeModule()).parse_list(json.dumps(rows), RESULT_KEYS, ['zendrika-cli'])
    assert parsed == [{'mac': '02:5A:4B:00:00:01', 'ip': '', 'mask': '', 'name': 'n\u00e9',
                       'outcome': 'left-out', 'reason': 'it is listed twice', 'result': 'x'}]


@pytest.mark.parametrize('out', ['not json', '{"mac": "x"}', '[1]'])
def test_output_that_is_no_list_fails(out):
    with pytest.raises(Failed, match='zendrika-cli printed'):
        Cli(FakeModule()).parse_list(out, DEVICE_KEYS, ['zendrika-cli'])


def test_search_passes_values_as_values():
    device = {'ip': '0.0.0.0', 'mac': '02-5a-4b-00-00-01', 'mask': '0.0.0.0', 'name': 'n',
              'adapter': '--wait'}
    module = FakeModule((0, json.dumps([device]), ''))
    found = Cli(module).search(['--wait'], 2.5)
    assert module.commands == [['/usr/bin/zendrika-cli', 'search', '--format=json',
                                '--adapter=--wait', '--wait=2.5']]
    assert found == [dict(device, mac='02:5A:4B:00:00:01')]


def test_no_device_is_no_failure():
    module = FakeModule((3, '', 'No devices found.\n'))
    assert Cli(module).search() == []
