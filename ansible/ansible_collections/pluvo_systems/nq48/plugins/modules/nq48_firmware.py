#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: 2026 Pluvo Systems

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
module: nq48_firmware
short_description: Updates an NQ48 unit whose firmware differs from an image's version
description:
  - Reads the unit's firmware version (C(nq48ctl --mac MAC show)) and, when it differs
    from I(version), sends the image I(src) (C(nq48ctl --mac MAC firmware FILE)); when
    they are equal, nothing is sent and the task is not changed.
  - The image file itself does not tell its version, so I(version) states it.
  - After the update the unit is read again; a unit that still reports another version
    gets a warning (the image was not of I(version), or the unit refused it).
  - In check mode the unit is only read.
version_added: 1.0.0
author: Pluvo Systems
options:
  mac:
    description:
      - The unit's MAC address.
    type: str
    required: true
  src:
    description:
      - The firmware file on the host where the task runs (it begins with C(NQ48)).
    type: path
    required: true
  version:
    description:
      - The firmware version of the image, as the unit reports it (C(1.23)).
    type: str
    required: true
extends_documentation_fragment:
  - pluvo_systems.nq48.nq48ctl
notes:
  - Supports check mode and diff mode.
'''

EXAMPLES = r'''
- name: Firmware 1.30 on the unit at the press
  pluvo_systems.nq48.nq48_firmware:
    mac: 02:48:00:00:00:01
    src: /srv/nq48/nq48_130.bin
    version: "1.30"
    search_password: "{{ nq48_search_password }}"
'''

RETURN = r'''
mac:
  description: The unit's MAC address.
  returned: always
  type: str
firmware_before:
  description: The unit's firmware version before the task.
  returned: always
  type: str
  sample: "1.20"
firmware_after:
  description: The unit's firmware version read after the update (before it when nothing
    was sent); null when the unit did not answer after the update.
  returned: always
  type: str
  sample: "1.30"
'''

import os
import re

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.pluvo_systems.nq48.plugins.module_utils.nq48ctl import (
    COMMON_MUTUALLY_EXCLUSIVE,
    EXIT_NO_REPLY,
    Nq48ctl,
    argument_spec,
    check_mac,
)


def version_key(text):
    """1.3 and 1.03 are one version: the unit reports major and minor as numbers."""
    found = re.match(r'^\s*(\d+)\.(\d+)\s*$', str(text))
    return (int(found.group(1)), int(found.group(2))) if found else None


def main():
    module = AnsibleModule(
        argument_spec=argument_spec(
            mac=dict(type='str', required=True),
            src=dict(type='path', required=True),
            version=dict(type='str', required=True),
        ),
        mutually_exclusive=COMMON_MUTUALLY_EXCLUSIVE,
        supports_check_mode=True,
    )
    params = module.params
    mac = check_mac(module, params['mac'])
    wanted = version_key(params['version'])
    if wanted is None:
        module.fail_json(msg="version must be MAJOR.MINOR as the unit reports it, not '%s'"
                             % params['version'])
    # Checked here too, so that check mode tells of a missing image.
    if not os.path.isfile(params['src']) or not os.access(params['src'], os.R_OK):
        module.fail_json(msg='%s is not a readable file' % params['src'])

    ctl = Nq48ctl(module)
    ctl.require('show', 'firmware')
    before = ctl.show(mac)[1]['firmware']
    result = dict(changed=version_key(before) != wanted, mac=mac, firmware_before=before,
                  firmware_after=before)
    if module._diff:
        result['diff'] = dict(before=dict(firmware=before),
                              after=dict(firmware='%d.%d' % wanted if result['changed']
                                         else before))
    if not result['changed'] or module.check_mode:
        module.exit_json(**result)

    ctl.firmware(mac, params['src'])
    # A unit still starting its new firmware may not answer yet: the update stands.
    rc, unit = ctl.show(mac, accept=(0, EXIT_NO_REPLY))
    if unit is None:
        result['firmware_after'] = None
        module.warn('the firmware was sent, but %s did not answer the search after it; '
                    'its version is not known' % mac)
    else:
        result['firmware_after'] = unit['firmware']
        if version_key(unit['firmware']) != wanted:
            module.warn('the firmware was sent, but %s now reports %s, not %s'
                        % (mac, unit['firmware'], params['version']))
    module.exit_json(**result)


if __name__ == '__main__':
    main()
