#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: Zendrika developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: assign
version_added: 1.2.0
short_description: Give many unconfigured devices addresses from a range and names from a pattern
description:
  - Searches on the managed host first (C(zendrika-cli search)). When no device is left to
    configure (none reports C(0.0.0.0), or every one of I(macs) has an address already),
    nothing is sent and the task is C(ok).
  - Otherwise runs C(zendrika-cli assign), which gives each device the next free address from
    I(from) on, skipping the managed host's addresses, the devices' and any a host answers ARP
    for on the devices' cable, sends 16 requests at a time and judges each device by its own
    acknowledgement.
  - The task is C(changed) only when a device took an address. It fails when any device was
    not configured (the program's exit code 2), with every device's row in I(results); a result
    this module does not know counts as not configured.
options:
  from:
    description: The first address to give, on the subnet of the devices' adapter.
    type: str
    required: true
  mask:
    description: The subnet mask to give every device.
    type: str
    required: true
  name:
    description:
      - The host-name pattern (C(--name)); C({n}) is the device's number in the plan from 1,
        C({n:03}) the same with leading zeros, C({mac}) its MAC address and C({name}) the name it
        reports.
      - Devices keep their own names when not given.
    type: str
  all_unconfigured:
    description:
      - Configure every device that reports C(0.0.0.0) in the search.
      - They are given to C(zendrika-cli assign) by MAC address, in MAC order, as
        C(--all-unconfigured) would order them; the program then stops searching as soon as all
        of them have answered. One that does not answer again is reported as left out.
    type: bool
    default: false
  macs:
    description:
      - Configure these devices only, in this order. A device that already has an address is
        left alone and listed in I(skipped).
    type: list
    elements: str
  adapter:
    description: Search and configure on this adapter of the managed host only (C(--adapter)).
    type: str
  wait:
    description:
      - Seconds to wait for each acknowledgement (C(--wait)); the program's default is 6.
    type: float
  executable:
    description:
      - Path of C(zendrika-cli) on the managed host. Found on the host's C(PATH) when not given.
    type: path
notes:
  - The program binds the discovery port (UDP 24776) itself; no Zendrika window or other
    C(zendrika-cli) may run on the managed host at the same time.
  - The plan is made in MAC order, so what check mode shows is what a run then sends, as long
    as the segment does not change in between.
attributes:
  check_mode:
    support: full
    description:
      - Runs C(zendrika-cli assign --dry-run), which searches and checks the addresses on the
        wire and sends nothing; I(results) then holds the plan (outcome C(planned)).
  diff_mode:
    support: full
    description:
      - Shows, by MAC address, each device the program was given before (as the search found
        it) and after (the address, mask and name it took, or in check mode was planned);
        a device that took nothing is the same after as before.
  platform:
    support: full
    platforms: posix
    description: Runs C(zendrika-cli) on a Linux jump host.
seealso:
  - module: zendrika.commission.search_info
  - module: zendrika.commission.device
author:
  - Zendrika developers (@zendrika)
'''

EXAMPLES = r'''
- name: Commission every new device of the segment
  zendrika.commission.assign:
    from: 10.41.0.50
    mask: 255.255.255.0
    name: "line1-{n:02}"
    all_unconfigured: true
  register: commissioned

- name: Two devices by MAC address, through the cabinet's adapter
  zendrika.commission.assign:
    from: 10.41.0.80
    mask: 255.255.255.0
    name: "press-{n}"
    adapter: eth1
    macs:
      - "02:5A:4B:00:00:01"
      - "02:5A:4B:00:00:02"
'''

RETURN = r'''
results:
  description:
    - The program's results rows, one per device it was given, as C(zendrika-cli assign --format
      json) prints them; empty when no device was left to configure.
  returned: always
  type: list
  elements: dict
  contains:
    mac:
      description: The device's MAC address.
      type: str
      sample: "02:5A:4B:00:00:01"
    ip:
      description: The address given (or planned); empty when none was.
      type: str
      sample: 10.41.0.50
    mask:
      description: The mask given (or planned).
      type: str
      sample: 255.255.255.0
    name:
      description: The host name given (or planned), UTF-8.
      type: str
      sample: line1-01
    outcome:
      description:
        - C(configured) when the device acknowledged its settings; in check mode C(planned).
        - Otherwise one word that says why not, for example C(refused), C(not-checked),
          C(no-answer), C(disagrees), C(conflict), C(changed) or C(left-out); the program's
          manual page lists them all. A word this module does not know counts as not
          configured.
      type: str
      sample: configured
      version_added: 1.3.0
    reason:
      description: Why, for people (English); empty when the outcome says it all.
      type: str
      sample: another device or host holds the address
      version_added: 1.3.0
    result:
      description:
        - The outcome and its reason as one English text, as earlier versions of the program
          gave it. Deprecated; read I(outcome).
      type: str
      sample: configured
skipped:
  description: The devices of I(macs) that already had an address, as the search found them.
  returned: always
  type: list
  elements: dict
  sample: [{"ip": "10.41.0.101", "mac": "02:5A:4B:00:00:03", "mask": "255.255.255.0",
            "name": "node3", "adapter": "eth1"}]
configured:
  description: How many devices took an address (in check mode, how many are planned).
  returned: always
  type: int
  sample: 2
rc:
  description: The exit code of C(zendrika-cli assign) (0 success, 2 some devices were not
    configured, 3 none of them answered, 6 no plan could be made).
  returned: when the program ran
  type: int
stderr:
  description: What the program said on standard error; its message is also the task's I(msg).
  returned: when the program ran
  type: str
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.zendrika.commission.plugins.module_utils.zendrika_cli import (
    COMMON_ARGUMENT_SPEC, EXIT_ROWS_FAILED, EXIT_SUCCESS, RESULT_KEYS, UNCONFIGURED, Cli,
    normal_mac, result_kind)


def devices_to_send(module, found):
    """(the MACs to give to the program, in its order; the devices of macs that have an address).

    Every unconfigured device is named by its MAC address rather than left to the program's own
    --all-unconfigured: it then stops searching as soon as all of them have answered, and the
    plan is the same, made in MAC order.
    """
    if module.params['all_unconfigured']:
        return sorted(set(d['mac'] for d in found if d['ip'] == UNCONFIGURED)), []
    has_address = dict((d['mac'], d) for d in found if d['ip'] != UNCONFIGURED)
    macs, skipped = [], []
    for mac in (normal_mac(m) for m in module.params['macs']):
        if mac in has_address:
            skipped.append(has_address[mac])
        else:
            # One that did not answer is left to the program, which reports it.
            macs.append(mac)
    return macs, skipped


def results_diff(macs, found, done):
    """Before and after of each device given to the program, by MAC: as found, then as it took
    (or was planned) its settings."""
    before, after = {}, {}
    for mac in macs:
        device = found.get(mac)
        before[mac] = dict((key, device[key]) for key in ('ip', 'mask', 'name')) if device else {}
        after[mac] = dict(before[mac])
    for row in done:
        after[row['mac']] = dict((key, row[key]) for key in ('ip', 'mask', 'name'))
    return dict(before=before, after=after)


def assign_arguments(params, macs, dry_run):
    """The command line of `assign`: values as --option=VALUE, the MACs after --."""
    args = ['assign', '--from=%s' % params['from'], '--mask=%s' % params['mask'],
            '--format=json']
    if params['name'] is not None:
        args.append('--name=%s' % params['name'])
    if params['adapter']:
        args.append('--adapter=%s' % params['adapter'])
    if params['wait'] is not None:
        args.append('--wait=%s' % params['wait'])
    if dry_run:
        args.append('--dry-run')
    return args + ['--'] + macs


def main():
    argument_spec = dict(
        mask=dict(type='str', required=True),
        name=dict(type='str'),
        all_unconfigured=dict(type='bool', default=False),
        macs=dict(type='list', elements='str'),
        adapter=dict(type='str'),
        wait=dict(type='float'),
    )
    argument_spec['from'] = dict(type='str', required=True)
    argument_spec.update(COMMON_ARGUMENT_SPEC)
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True)
    params = module.params
    # Checked here rather than as mutually exclusive options, so that all_unconfigured: false
    # may stand beside macs.
    if params['all_unconfigured'] == bool(params['macs']):
        module.fail_json(msg='give either all_unconfigured: true or the MAC addresses in macs')
    cli = Cli(module)

    found = cli.search([params['adapter']] if params['adapter'] else None)
    by_mac = dict((device['mac'], device) for device in found)
    macs, skipped = devices_to_send(module, found)
    if not macs:
        module.exit_json(changed=False, results=[], skipped=skipped, configured=0,
                         msg='no device is left to configure')

    rc, out, err, command = cli.run(assign_arguments(params, macs, module.check_mode))
    if rc not in (EXIT_SUCCESS, EXIT_ROWS_FAILED):
        cli.fail(rc, out, err, command, skipped=skipped)
    results = cli.parse_list(out, RESULT_KEYS, command)
    good = 'planned' if module.check_mode else 'configured'
    done = [row for row in results if result_kind(row) == good]
    outcome = dict(changed=bool(done), results=results, skipped=skipped, configured=len(done),
                   rc=rc, stdout=out, stderr=err, cmd=command)
    if module._diff:
        outcome['diff'] = results_diff(macs, by_mac, done)
    if len(done) < len(results) or rc != EXIT_SUCCESS:
        not_done = ['%s: %s' % (row['mac'], row['result'] or result_kind(row))
                    for row in results if row not in done]
        message = err.strip() or '%d of %d devices were not %s' % (
            len(not_done), len(results), good)
        module.fail_json(msg='%s (%s)' % (message, '; '.join(not_done)) if not_done else message,
                         **outcome)
    module.exit_json(**outcome)


if __name__ == '__main__':
    main()
