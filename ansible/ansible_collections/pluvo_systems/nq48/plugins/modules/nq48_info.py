#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: 2026 Pluvo Systems

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
module: nq48_info
short_description: The NQ48 units that answer a search from the host, as facts
description:
  - Runs C(nq48ctl search --json) on the host where the task runs and returns the units
    that answered, as the fact C(nq48_units) and as RV C(units).
  - With I(settings), also each unit's settings as C(nq48ctl show) prints them (one
    search for that unit each).
  - Sends nothing but search requests; runs in check mode as it does otherwise.
version_added: 1.0.0
author: Pluvo Systems
options:
  mac:
    description:
      - Look only for this unit.
    type: str
  settings:
    description:
      - Also read each unit's settings (passwords only as set or not).
    type: bool
    default: false
extends_documentation_fragment:
  - pluvo_systems.nq48.nq48ctl
'''

EXAMPLES = r'''
- name: The units of this site
  pluvo_systems.nq48.nq48_info:
    search_password: "{{ nq48_search_password }}"
    interface: eth1

- name: One unit, with its settings
  pluvo_systems.nq48.nq48_info:
    mac: 02:48:00:00:00:01
    settings: true
  register: found

- ansible.builtin.debug:
    msg: "{{ nq48_units | map(attribute='ipAddress') | list }}"
'''

RETURN = r'''
units:
  description: The units that answered, in the order nq48ctl lists them.
  returned: always
  type: list
  elements: dict
  contains:
    macAddress:
      description: The unit's MAC address, upper case.
      type: str
      sample: 02:48:00:00:00:01
    ipAddress:
      description: The unit's IPv4 address.
      type: str
      sample: 10.48.0.2
    firmware:
      description: The unit's firmware version.
      type: str
      sample: "1.23"
    pcAddress:
      description: The address of the host that received the unit's answer.
      type: str
      sample: 10.48.0.1
    settings:
      description: With I(settings), the unit's settings as C(nq48ctl show) prints them.
      type: dict
      returned: when settings is true
ansible_facts:
  description: The same list as the fact C(nq48_units).
  returned: always
  type: dict
  contains:
    nq48_units:
      description: The units that answered.
      type: list
      elements: dict
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.pluvo_systems.nq48.plugins.module_utils.nq48ctl import (
    COMMON_MUTUALLY_EXCLUSIVE,
    Nq48ctl,
    argument_spec,
    check_mac,
)


def main():
    module = AnsibleModule(
        argument_spec=argument_spec(
            mac=dict(type='str'),
            settings=dict(type='bool', default=False),
        ),
        mutually_exclusive=COMMON_MUTUALLY_EXCLUSIVE,
        supports_check_mode=True,
    )
    mac = check_mac(module, module.params['mac']) if module.params['mac'] else None
    ctl = Nq48ctl(module)
    ctl.require('search', 'show')
    units = ctl.search(mac)
    if module.params['settings']:
        for unit in units:
            unit['settings'] = ctl.show(unit['macAddress'])[1]
    module.exit_json(changed=False, units=units, ansible_facts=dict(nq48_units=units))


if __name__ == '__main__':
    main()
