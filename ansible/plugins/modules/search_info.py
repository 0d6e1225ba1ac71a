#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: Zendrika developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: search_info
short_description: List the devices that answer a discovery search on the managed host
version_added: 1.3.0
description:
  - Runs C(zendrika-cli search) on the managed host, which broadcasts a discovery request out of
    every adapter that is up (or those named) and lists every device that answers.
  - The search never changes a device, so the task never reports a change.
  - Before 1.3.0 this module was called C(zendrika.commission.search); that name still works
    and is deprecated.
  - No device answering is no failure; I(devices) is then empty.
options:
  adapter:
    description:
      - Search only on these adapters of the managed host (C(--adapter)). All adapters when not
        given.
    type: list
    elements: str
  wait:
    description:
      - Seconds to wait for answers (C(--wait)); the program's default is 1.5.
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
    description: The search sends only a discovery request, in check mode as well.
  diff_mode:
    support: none
    description: The search changes nothing, so there is nothing to show.
  platform:
    support: full
    platforms: posix
    description: Runs C(zendrika-cli) on a Linux jump host.
seealso:
  - module: zendrika.commission.device
  - module: zendrika.commission.assign
author:
  - Zendrika developers (@zendrika)
'''

EXAMPLES = r'''
- name: List the devices of this segment
  zendrika.commission.search_info:
  register: found

- name: Show the unconfigured ones
  ansible.builtin.debug:
    msg: "{{ found.devices | selectattr('ip', 'equalto', '0.0.0.0') | map(attribute='mac') }}"

- name: Search the cabinet's adapter only, a little longer
  zendrika.commission.search_info:
    adapter: [eth1]
    wait: 3
'''

RETURN = r'''
devices:
  description:
    - Every device that answered, once per adapter it answered on, by adapter, address and MAC.
    - An unconfigured device reports C(0.0.0.0) as its address and mask.
  returned: always
  type: list
  elements: dict
  contains:
    ip:
      description: The device's IPv4 address.
      type: str
      sample: 10.41.0.101
    mac:
      description: The device's MAC address, upper case with colons.
      type: str
      sample: "02:5A:4B:00:00:01"
    mask:
      description: The device's subnet mask.
      type: str
      sample: 255.255.255.0
    name:
      description: The device's host name, exactly as it reported it (UTF-8).
      type: str
      sample: node1
    adapter:
      description: The managed host's adapter the answer came in on.
      type: str
      sample: eth1
unconfigured:
  description: How many of the devices report C(0.0.0.0).
  returned: always
  type: int
  sample: 2
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.zendrika.commission.plugins.module_utils.zendrika_cli import (
    COMMON_ARGUMENT_SPEC, UNCONFIGURED, Cli)


def main():
    argument_spec = dict(
        adapter=dict(type='list', elements='str'),
        wait=dict(type='float'),
    )
    argument_spec.update(COMMON_ARGUMENT_SPEC)
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True)
    devices = Cli(module).search(module.params['adapter'], module.params['wait'])
    module.exit_json(changed=False, devices=devices,
                     unconfigured=sum(1 for d in devices if d['ip'] == UNCONFIGURED))


if __name__ == '__main__':
    main()
