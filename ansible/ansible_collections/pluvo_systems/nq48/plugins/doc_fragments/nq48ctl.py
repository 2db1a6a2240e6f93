# -*- coding: utf-8 -*-
# Copyright: 2026 Pluvo Systems

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):

    # The options of every module: where nq48ctl is, how it searches, the password.
    DOCUMENTATION = r'''
options:
  nq48ctl_path:
    description:
      - The C(nq48ctl) program to run. By default the one on the C(PATH) of the host
        where the task runs, as the C(nq48configtool) package installs it.
    type: path
  search_password:
    description:
      - The search password of the units, for example from a vault variable.
      - It reaches C(nq48ctl) only through the environment of that one run
        (C(NQ48_SEARCH_PASSWORD)), never its command line, and is never shown.
      - With neither this nor I(search_password_file), the blank password of a factory unit.
    type: str
  search_password_file:
    description:
      - A file on the host whose first line is the search password (C(nq48ctl --password-file)).
    type: path
  interface:
    description:
      - Search only through this network adapter of the host (C(nq48ctl --interface)).
    type: str
  all_interfaces:
    description:
      - Search through every network adapter of the host (C(nq48ctl --all-interfaces)).
      - Without this or I(interface), the adapter of the tool settings of the user the
        task runs as.
    type: bool
    default: false
  targets:
    description:
      - Addresses and CIDR ranges (at most a /16 each) also searched by unicast, for units
        behind a router (C(nq48ctl --target)).
    type: list
    elements: str
    default: []
  targets_file:
    description:
      - A file on the host listing more search targets (C(nq48ctl --targets-file)).
    type: path
  target_rate:
    description:
      - Datagrams per second of the targets' sweep (C(nq48ctl --target-rate)).
    type: int
  send_count:
    description:
      - Send cycles of each search (C(nq48ctl --send-count)); by default the tool settings'.
    type: int
  recv_count:
    description:
      - Receive polls per cycle (C(nq48ctl --recv-count)); by default the tool settings'.
    type: int
  recv_delay:
    description:
      - Pause between polls in milliseconds (C(nq48ctl --recv-delay)); by default the tool
        settings'.
    type: int
requirements:
  - nq48ctl 1.0.0 or later on the host where the task runs (the C(nq48configtool) Debian
    package).
notes:
  - The search broadcasts on the host's own LAN segments, so the task runs on a host at
    the site (a delegate host per site), not on the controller.
  - A failure of C(nq48ctl) fails the task with its message and exit status (C(rc)).
'''
