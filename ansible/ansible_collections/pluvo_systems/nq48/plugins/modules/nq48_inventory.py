#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: 2026 Pluvo Systems

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
module: nq48_inventory
short_description: Compares the NQ48 units that answer with a recorded inventory
description:
  - With I(state=checked), runs C(nq48ctl inventory check PATH --json) and fails when the
    units differ from the inventory, naming every difference (missing, unexpected and
    drifted units, other firmware, shared addresses); a drift check as a task.
  - With I(state=recorded), records the units that answer now in I(path)
    (C(nq48ctl inventory save PATH)); the task is changed. In check mode nothing is
    recorded.
  - The inventory file is on the host where the task runs.
version_added: 1.0.0
author: Pluvo Systems
options:
  path:
    description:
      - The inventory file.
    type: path
    required: true
  state:
    description:
      - C(checked) compares, C(recorded) records.
    type: str
    choices: [checked, recorded]
    default: checked
extends_documentation_fragment:
  - pluvo_systems.nq48.nq48ctl
notes:
  - Supports check mode.
'''

EXAMPLES = r'''
- name: The units are as recorded
  pluvo_systems.nq48.nq48_inventory:
    path: /var/lib/nq48/site.json
    search_password: "{{ nq48_search_password }}"

- name: Record the units as they are now
  pluvo_systems.nq48.nq48_inventory:
    path: /var/lib/nq48/site.json
    state: recorded
'''

RETURN = r'''
differs:
  description: Whether the units differ from the inventory.
  returned: when state is checked
  type: bool
differences:
  description: One line per difference, as C(nq48ctl inventory check) prints them.
  returned: when state is checked
  type: list
  elements: str
  sample: ["drifted: 02:48:00:00:00:01 localPort: 10001 -> 4005"]
report:
  description: The document of C(nq48ctl inventory check --json) (see docs/nq48ctl-json.md).
  returned: when state is checked
  type: dict
'''

import json

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.pluvo_systems.nq48.plugins.module_utils.nq48ctl import (
    COMMON_MUTUALLY_EXCLUSIVE,
    EXIT_DIFFERS,
    Nq48ctl,
    argument_spec,
    file_argument,
)


def shown(value):
    return json.dumps(value) if not isinstance(value, str) else value


def difference_lines(report):
    """The lines of the plain inventory check, from its JSON."""
    lines = []
    for unit in report.get('missing', []):
        lines.append('missing: %s (recorded at %s)' % (unit.get('macAddress'),
                                                       unit.get('ipAddress')))
    for unit in report.get('unexpected', []):
        lines.append('unexpected: %s at %s' % (unit.get('macAddress'), unit.get('ipAddress')))
    for unit in report.get('drifted', []):
        lines.append('drifted: %s %s: %s -> %s'
                     % (unit.get('macAddress'), unit.get('field'), shown(unit.get('recorded')),
                        shown(unit.get('now'))))
    for unit in report.get('firmware', []):
        lines.append('firmware: %s recorded %s, now %s'
                     % (unit.get('macAddress'), unit.get('recorded'), unit.get('now')))
    for shared in report.get('duplicateAddresses', []):
        lines.append('duplicate address: %s has %s'
                     % (shared.get('ipAddress'), ', '.join(shared.get('macAddresses', []))))
    return lines


def main():
    module = AnsibleModule(
        argument_spec=argument_spec(
            path=dict(type='path', required=True),
            state=dict(type='str', default='checked', choices=['checked', 'recorded']),
        ),
        mutually_exclusive=COMMON_MUTUALLY_EXCLUSIVE,
        supports_check_mode=True,
    )
    path = file_argument(module.params['path'])
    ctl = Nq48ctl(module)
    ctl.require('inventory')

    if module.params['state'] == 'recorded':
        if not module.check_mode:
            ctl.run(['inventory', 'save', path])
        module.exit_json(changed=True, path=path)

    rc, report = ctl.run_json(['inventory', 'check', path], accept=(0, EXIT_DIFFERS))
    lines = difference_lines(report)
    if rc == EXIT_DIFFERS or report.get('differs'):
        module.fail_json(msg='the units differ from the inventory %s: %s'
                             % (path, '; '.join(lines)),
                         differs=True, differences=lines, report=report)
    module.exit_json(changed=False, path=path, differs=False, differences=lines, report=report)


if __name__ == '__main__':
    main()
