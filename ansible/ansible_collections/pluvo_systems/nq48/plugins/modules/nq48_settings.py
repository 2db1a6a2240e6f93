#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: 2026 Pluvo Systems

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
module: nq48_settings
short_description: The settings of one NQ48 unit, changed only where they differ
description:
  - Reads the unit's settings (C(nq48ctl --mac MAC show)), compares them with
    I(settings) and writes only the fields that differ, in one C(nq48ctl set).
  - When the unit already holds every field, nothing is written and the task is not
    changed.
  - In check mode the unit is only read; with C(--diff) the fields before and after are
    shown, a password only as C((changed)).
version_added: 1.0.0
author: Pluvo Systems
options:
  mac:
    description:
      - The unit's MAC address.
    type: str
    required: true
  settings:
    description:
      - The fields and their values, by the names of C(nq48ctl set) and C(nq48ctl show)
        (C(localPort), C(baudRate), C(parity), C(dhcpEnabled), ...). Switches are
        booleans, numbers numbers, the others strings as C(show) prints them.
      - The read-only fields (C(macAddress), C(firmware), C(deviceType), C(baudRateCode),
        C(searchPasswordSet), C(connectPasswordSet)) and the passwords are refused here.
      - The extended fields are written only when C(MaskSetting) of the tool settings on
        the host is above 0; nq48ctl says so otherwise.
    type: dict
    default: {}
  new_search_password:
    description:
      - The search password the unit is to have. When the unit already answers a search
        with it, it is held and nothing is written for it; the task then finds the unit
        with it rather than with I(search_password), so a second run is unchanged. (Asking
        a unit that does not have it yet costs a search that it does not answer, the
        search's whole time.)
      - Written through a file only the owner may read, removed at once
        (C(searchPassword=@FILE)); never shown.
    type: str
  connect_password:
    description:
      - The connection password the unit is to have (C(connectPassword=@FILE)), an
        extended field, written as I(new_search_password) is; never shown. The unit never
        tells it, so see I(update_connect_password).
    type: str
  update_connect_password:
    description:
      - C(always) writes I(connect_password) on every run (the task is then always
        changed); C(when_unset) only when the unit has no connection password yet.
    type: str
    choices: [always, when_unset]
    default: always
extends_documentation_fragment:
  - pluvo_systems.nq48.nq48ctl
notes:
  - Supports check mode and diff mode.
'''

EXAMPLES = r'''
- name: The serial line of the unit at the press
  pluvo_systems.nq48.nq48_settings:
    mac: 02:48:00:00:00:01
    search_password: "{{ nq48_search_password }}"
    settings:
      localPort: 4001
      baudRate: 115200
      parity: even
      dhcpEnabled: false

- name: A new search password, from the vault
  pluvo_systems.nq48.nq48_settings:
    mac: 02:48:00:00:00:01
    search_password: "{{ nq48_old_search_password }}"
    new_search_password: "{{ nq48_search_password }}"
'''

RETURN = r'''
mac:
  description: The unit's MAC address.
  returned: always
  type: str
  sample: 02:48:00:00:00:01
changes:
  description:
    - The fields that differed (in check mode, that would be written).
    - "A password only as C({field, change: changed})."
  returned: always
  type: list
  elements: dict
  sample: [{"field": "localPort", "before": 10001, "after": 4001}]
unit:
  description: The unit's settings as C(nq48ctl show) prints them, after the write (before
    it in check mode or when nothing was written). Passwords only as set or not.
  returned: always
  type: dict
'''

from ansible.module_utils.basic import AnsibleModule
from ansible.module_utils.parsing.convert_bool import boolean
from ansible_collections.pluvo_systems.nq48.plugins.module_utils.nq48ctl import (
    COMMON_MUTUALLY_EXCLUSIVE,
    EXIT_NO_REPLY,
    Nq48ctl,
    argument_spec,
    check_mac,
)

READ_ONLY = ('macAddress', 'firmware', 'deviceType', 'baudRateCode', 'searchPasswordSet',
             'connectPasswordSet', 'schema')
PASSWORDS = {'searchPassword': 'new_search_password', 'connectPassword': 'connect_password'}


def desired_value(name, current, wanted):
    """The wanted value in the form show prints it, and the text set takes for it; the
    form is the current one's (a choice the unit holds as a bare code is a number)."""
    if isinstance(current, bool):
        value = boolean(wanted, strict=True)
        return value, '1' if value else '0'
    if isinstance(current, int) or (current is None and name == 'baudRate'):
        if isinstance(wanted, bool):
            raise ValueError('%s takes a number, not %s' % (name, wanted))
        try:
            value = int(wanted)
        except (TypeError, ValueError):
            # A choice by its name where the unit holds an unknown code.
            return wanted, str(wanted)
        return value, str(value)
    text = str(wanted).strip()
    if name == 'triggerCode':
        text = text.upper()
    return text, text


def main():
    module = AnsibleModule(
        argument_spec=argument_spec(
            mac=dict(type='str', required=True),
            settings=dict(type='dict', default={}),
            new_search_password=dict(type='str', no_log=True),
            connect_password=dict(type='str', no_log=True),
            update_connect_password=dict(type='str', default='always',
                                         choices=['always', 'when_unset']),
        ),
        mutually_exclusive=COMMON_MUTUALLY_EXCLUSIVE,
        supports_check_mode=True,
    )
    params = module.params
    mac = check_mac(module, params['mac'])
    wanted = params['settings'] or {}
    for name in wanted:
        if name in READ_ONLY:
            module.fail_json(msg='%s is read-only' % name)
        if name in PASSWORDS:
            module.fail_json(msg='%s is not given in settings: use the no_log option %s'
                                 % (name, PASSWORDS[name]))

    ctl = Nq48ctl(module)
    ctl.require('show', 'set')

    # A unit that already has the new search password answers to it alone.
    new_password = params['new_search_password']
    password = None
    search_password_held = False
    if new_password is not None:
        rc, unit = ctl.show(mac, password=new_password, accept=(0, EXIT_NO_REPLY))
        search_password_held = rc == 0
        if search_password_held:
            password = new_password
    if not search_password_held:
        unit = ctl.show(mac)[1]

    unknown = sorted(name for name in wanted if name not in unit)
    if unknown:
        module.fail_json(msg='unknown field%s %s; the fields are: %s'
                             % ('s' if len(unknown) > 1 else '', ', '.join(unknown),
                                ', '.join(name for name in unit if name not in READ_ONLY)))

    changes, values, after = [], [], dict(unit)
    for name in wanted:
        if wanted[name] is None:
            module.fail_json(msg='%s has no value' % name)
        try:
            value, text = desired_value(name, unit[name], wanted[name])
        except (TypeError, ValueError) as error:
            module.fail_json(msg='%s: %s' % (name, error))
        if value != unit[name]:
            changes.append(dict(field=name, before=unit[name], after=value))
            values.append((name, text))
            after[name] = value

    secrets = []
    if new_password is not None and not search_password_held:
        secrets.append(('searchPassword', new_password))
    connect = params['connect_password']
    if connect is not None and (params['update_connect_password'] == 'always' or
                                not unit.get('connectPasswordSet')):
        secrets.append(('connectPassword', connect))
    for name, _secret in secrets:
        changes.append(dict(field=name, change='changed'))
        after[name] = '(changed)'

    result = dict(changed=bool(changes), mac=mac, changes=changes, unit=unit)
    if module._diff:
        before = dict((name, value) for name, value in unit.items() if name != 'schema')
        for name, _secret in secrets:
            before[name] = '(hidden)'
        after.pop('schema', None)
        result['diff'] = dict(before=before, after=after,
                              before_header='%s (unit)' % mac,
                              after_header='%s (settings)' % mac)
    if not changes or module.check_mode:
        module.exit_json(**result)

    written = ctl.set(mac, values, secrets, password=password)
    result['unit'] = written
    for change in changes:
        name = change['field']
        if 'after' in change and written.get(name) != change['after']:
            module.warn('%s was written as %s, but the unit now holds %s'
                        % (name, change['after'], written.get(name)))
    module.exit_json(**result)


if __name__ == '__main__':
    main()
