#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: Zendrika developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: device
version_added: 1.2.0
short_description: Give one device, by its MAC address, an address, a mask and a host name
description:
  - Searches on the managed host first (C(zendrika-cli search)). A device that already answers
    with exactly this address, mask and (when given) host name is left alone and the task is
    C(ok).
  - Otherwise sends the settings with C(zendrika-cli set), which checks on the wire (ARP) that
    the address is free and waits for the device's acknowledgement; the task is then C(changed).
  - Like the command line, only a device that reports C(0.0.0.0) is configured unless
    I(reconfigure) is given.
  - A failure fails the task with the program's own message and its exit code as I(rc).
options:
  mac:
    description:
      - The device's MAC address, as C(02:5A:4B:00:00:01) or C(02-5a-4b-00-00-01).
    type: str
    required: true
  ip:
    description: The address to give the device.
    type: str
    required: true
  mask:
    description: The subnet mask to give the device.
    type: str
    required: true
  name:
    description:
      - The host name to give the device (at most 230 bytes).
      - When not given the device keeps the name it reports, and only the address and the mask
        are compared.
    type: str
  adapter:
    description:
      - Search for the device on this adapter of the managed host only (C(--adapter)).
    type: str
  reconfigure:
    description:
      - Also change a device that already has an address (C(--reconfigure)). Without it such a
        device fails the task (exit code 7) unless it already has exactly these settings.
    type: bool
    default: false
  force:
    description:
      - Send even when the address is in use, by the managed host, a device that answered or
        another host on the cable (C(--force)).
    type: bool
    default: false
  wait:
    description:
      - Seconds to wait for the device's acknowledgement (C(--wait)); the program's default is 6.
    type: float
  executable:
    description:
      - Path of C(zendrika-cli) on the managed host. Found on the host's C(PATH) when not given.
    type: path
notes:
  - The program binds the discovery port (UDP 24776) itself; no Zendrika window or other
    C(zendrika-cli) may run on the managed host at the same time.
attributes:
  check_mode:
    support: full
    description:
      - Searches, then reports in I(request) what it would send and sends nothing. A device that
        did not answer, or that has an address while I(reconfigure) is not given, fails the task
        as the real run would.
  diff_mode:
    support: full
    description:
      - Shows the device's address, mask and host name before (as the search found it) and
        after (as sent, or in check mode as it would be sent).
  platform:
    support: full
    platforms: posix
    description: Runs C(zendrika-cli) on a Linux jump host.
seealso:
  - module: zendrika.commission.search_info
  - module: zendrika.commission.assign
author:
  - Zendrika developers (@zendrika)
'''

EXAMPLES = r'''
- name: Commission the press's controller
  zendrika.commission.device:
    mac: "02:5A:4B:00:00:01"
    ip: 10.41.0.51
    mask: 255.255.255.0
    name: press-1

- name: Move a configured device to another address, through the cabinet's adapter
  zendrika.commission.device:
    mac: "02:5A:4B:00:00:03"
    ip: 10.41.0.52
    mask: 255.255.255.0
    adapter: eth1
    reconfigure: true
    wait: 10
'''

RETURN = r'''
device:
  description:
    - The device as it answered the search, or as it acknowledged the settings when they were
      sent.
  returned: success
  type: dict
  contains:
    ip:
      description: Its IPv4 address.
      type: str
      sample: 10.41.0.51
    mac:
      description: Its MAC address, upper case with colons.
      type: str
      sample: "02:5A:4B:00:00:01"
    mask:
      description: Its subnet mask.
      type: str
      sample: 255.255.255.0
    name:
      description: Its host name (UTF-8).
      type: str
      sample: press-1
    adapter:
      description: The managed host's adapter it answered on.
      type: str
      sample: eth1
request:
  description: What was sent, or in check mode what would be sent.
  returned: changed
  type: dict
  contains:
    mac:
      description: The device's MAC address.
      type: str
    ip:
      description: The address.
      type: str
    mask:
      description: The subnet mask.
      type: str
    name:
      description: The host name (the device's own when I(name) is not given).
      type: str
    adapter:
      description: The adapter the request leaves by.
      type: str
  sample: {"mac": "02:5A:4B:00:00:01", "ip": "10.41.0.51", "mask": "255.255.255.0",
           "name": "press-1", "adapter": "eth1"}
rc:
  description: The exit code of C(zendrika-cli) (0 success, 3 not found, 4 the acknowledgement
    disagrees, 5 no acknowledgement, 6 address in use, 7 has an address already).
  returned: failure
  type: int
  sample: 6
stderr:
  description: What the program said on standard error; its message is also the task's I(msg).
  returned: when the program ran
  type: str
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.zendrika.commission.plugins.module_utils.zendrika_cli import (
    COMMON_ARGUMENT_SPEC, EXIT_HAS_ADDRESS, EXIT_NOT_FOUND, UNCONFIGURED, Cli, normal_mac)


def matches(device, params):
    return (device['ip'] == params['ip'] and device['mask'] == params['mask'] and
            (params['name'] is None or device['name'] == params['name']))


def settings(device):
    """What a diff shows of a device: its address, mask and name (nothing when it is not there)."""
    if device is None:
        return {}
    return dict((key, device[key]) for key in ('ip', 'mask', 'name'))


def with_diff(diff):
    return {} if diff is None else dict(diff=diff)


def would_fail(module, device, mac):
    """In check mode, fails as `set` would before it sends anything."""
    if device is None:
        module.fail_json(msg='no device %s answered the search' % mac, rc=EXIT_NOT_FOUND)
    if device['ip'] != UNCONFIGURED and not module.params['reconfigure']:
        module.fail_json(msg='device %s already has the address %s; give reconfigure to give '
                             'it another' % (mac, device['ip']), rc=EXIT_HAS_ADDRESS,
                         device=device)


def set_arguments(params, mac):
    """The command line of `set`: every value given as --option=VALUE and the positionals after
    --, so that no parameter (a name of "--force", say) is ever read as an option."""
    args = ['set']
    if params['adapter']:
        args.append('--adapter=%s' % params['adapter'])
    if params['reconfigure']:
        args.append('--reconfigure')
    if params['force']:
        args.append('--force')
    if params['wait'] is not None:
        args.append('--wait=%s' % params['wait'])
    args += ['--', mac, params['ip'], params['mask']]
    if params['name'] is not None:
        args.append(params['name'])
    return args


def main():
    argument_spec = dict(
        mac=dict(type='str', required=True),
        ip=dict(type='str', required=True),
        mask=dict(type='str', required=True),
        name=dict(type='str'),
        adapter=dict(type='str'),
        reconfigure=dict(type='bool', default=False),
        force=dict(type='bool', default=False),
        wait=dict(type='float'),
    )
    argument_spec.update(COMMON_ARGUMENT_SPEC)
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True)
    params = module.params
    cli = Cli(module)
    mac = normal_mac(params['mac'])

    adapters = [params['adapter']] if params['adapter'] else None
    found = [d for d in cli.search(adapters) if d['mac'] == mac]
    for device in found:
        if matches(device, params):
            module.exit_json(changed=False, device=device)
    device = found[0] if found else None
    request = dict(mac=mac, ip=params['ip'], mask=params['mask'],
                   name=params['name'] if params['name'] is not None else
                   (device['name'] if device else ''),
                   adapter=device['adapter'] if device else '')
    # Shown with --diff only; Ansible drops it otherwise.
    diff = dict(before=settings(device), after=settings(request)) if module._diff else None
    if module.check_mode:
        would_fail(module, device, mac)
        module.exit_json(msg='would send %(ip)s %(mask)s "%(name)s" to %(mac)s on %(adapter)s'
                             % request, changed=True, device=device, request=request,
                         **with_diff(diff))

    # The program searches again and decides itself; a device that went away meanwhile, or one
    # with an address, fails with its own message.
    rc, out, err, command = cli.run(set_arguments(params, mac))
    if rc != 0:
        cli.fail(rc, out, err, command, request=request)
    acknowledged = dict((key, request[key]) for key in ('ip', 'mac', 'mask', 'name', 'adapter'))
    module.exit_json(changed=True, device=acknowledged, request=request, rc=rc, stdout=out,
                     stderr=err, **with_diff(diff))


if __name__ == '__main__':
    main()
