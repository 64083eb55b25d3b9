# -*- coding: utf-8 -*-
# Copyright: (c) 2026, The Morvane team
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# What every module of the collection shares: how morvanectl reaches the line's devices, and what it supports.
from __future__ import absolute_import, division, print_function
__metaclass__ = type


class ModuleDocFragment(object):

    DOCUMENTATION = r'''
options:
  can_rate:
    description: The CAN bus's bit rate for C(slcan:) targets (C(10k) to C(1M)), which they need.
    type: str
  speed:
    description: The serial line's speed in bits per second (default 9600).
    type: int
  morvanectl:
    description: The morvanectl program to run on the managed host.
    type: path
    default: morvanectl
  require_answer:
    description:
      - Fail a device that stays silent, nothing having come back from it after its commands (C(--require-answer)).
      - Without it a silent device is C(sent); one the system says nothing is there for (an ICMP error, an address
        no device answers) fails either way.
    type: bool
    default: false
  timeout:
    description:
      - Seconds morvanectl may take. Past them it is asked to stop with SIGTERM (it finishes the device it is
        sending), killed 10 seconds later if it has not ended, and the task fails saying so.
    type: int
    default: 600
requirements:
  - morvanectl on the managed host (Debian package C(morvane-tools)), which reaches the devices itself (gateways on
    its own network, field devices on its serial ports or behind a USB-CAN adapter).
attributes:
  check_mode:
    support: full
    description: Nothing is sent and nothing is written on the managed host; each device's plan is returned.
  platform:
    support: full
    platforms: posix
    description: Runs on the line's computer, Linux with Morvane's morvanectl.
notes:
  - Port 6500 belongs to one program at a time on a host; two runs at once fail their gateways and say so.
'''

    # A set or device list that may be on the controller.
    FILES = r'''
options:
  remote_src:
    description:
      - Whether the set and the device list are on the managed host (C(true)) or on the controller (C(false)),
        where they are looked for as M(ansible.builtin.copy) looks for its C(src) (the play's or role's C(files/)
        folder, then beside the playbook).
      - From the controller, their content goes with the task, so that C(--check --diff) previews what the run will
        do with the files as they are now, on a host that has never seen them; nothing is written on the host.
    type: bool
    default: true
  list_content:
    description:
      - The device list's text itself, in place of I(list); what the action plugin sends when I(remote_src=false).
    type: str
attributes:
  action:
    support: full
    description: An action plugin reads the controller's files when I(remote_src=false).
'''

    # Diff mode from the journal.
    DIFF = r'''
options: {}
attributes:
  diff_mode:
    support: full
    description: Each setting that changes against the journal, before and after; C((none)) before where the
      journal holds none.
'''
