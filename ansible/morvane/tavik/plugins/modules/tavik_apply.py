#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, The Morvane team
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# Applies a Morvane command set to the Tavik devices this host reaches.
from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: tavik_apply
short_description: Apply a recorded Morvane command set to Tavik gateways and field devices
description:
  - Runs C(morvanectl apply) on the managed host, which sends every step of a command set recorded in Morvane's
    window to every target or every device of a list, each device with its own values from its row.
  - Reports C(changed) when any device was sent its commands and fails when any device failed or was refused, with
    each device's result in C(devices).
  - In check mode nothing is sent and nothing is written; the plan says what would be sent to each device. In diff
    mode each setting that changes against the journal is shown before and after.
  - For settings by name rather than a recorded set, use M(morvane.tavik.tavik_settings).
version_added: 1.0.0
author:
  - The Morvane team (@morvane)
options:
  set:
    description:
      - The command set (TOML), on the managed host, or on the controller with I(remote_src=false).
      - One of I(set) and I(set_content) is required.
    type: path
  set_content:
    description: The command set's text itself, in place of I(set); what the action plugin sends when
      I(remote_src=false).
    type: str
  list:
    description:
      - The device list (CSV), one row per device with its open values; on the managed host, or on the controller
        with I(remote_src=false). Mutually exclusive with I(targets).
    type: path
  targets:
    description: Targets to send the same set to (gateway addresses or host names, C(COM3), device paths,
      C(slcan:COM3), C(rfc2217://HOST:PORT)).
    type: list
    elements: str
  report:
    description: A CSV report of every device's result, written on the managed host (not in check mode).
    type: path
  journal:
    description:
      - A folder on the managed host where each device's last commands are kept; a device whose commands are the
        same is C(unchanged) and sent nothing. It must exist for a real run; to a check a missing folder holds no
        device yet.
      - It cannot know what a device holds now (no device reports its settings back); never use it when
        commissioning one device at a time at the factory address.
    type: path
  force:
    description: Send even to devices the journal says took the same. Needs I(journal).
    type: bool
    default: false
extends_documentation_fragment:
  - morvane.tavik.line
  - morvane.tavik.line.files
  - morvane.tavik.line.diff
seealso:
  - module: morvane.tavik.tavik_settings
  - module: morvane.tavik.tavik_send
  - name: morvanectl(1)
    description: The manual of the program the module runs (C(man morvanectl) on the managed host).
    link: https://morvane.org/docs/morvanectl.html
'''

EXAMPLES = r'''
- name: Commission line 1's devices from the set and list on the controller
  morvane.tavik.tavik_apply:
    set: lines/line1/line.toml
    list: lines/line1/devices.csv
    remote_src: false
    journal: /var/lib/morvane/line1

- name: The same set to two gateways, the files already on the host, with a report
  morvane.tavik.tavik_apply:
    set: /etc/morvane/line1/line.toml
    targets: [192.168.0.8, gw2.line1.example]
    report: /var/lib/morvane/line1/report.csv

- name: Field devices behind a USB-CAN adapter, failing any that stays silent
  morvane.tavik.tavik_apply:
    set: /etc/morvane/line2/channel.toml
    targets: ["slcan:/dev/ttyACM0"]
    can_rate: 500k
    require_answer: true
'''

RETURN = r'''
devices:
  description:
    - One entry per device, its result once.
    - What each device was sent, with its values from the list, is in I(report) (and in C(morvanectl --json)'s
      C(steps) and C(values)), not here, so that a line of many devices costs the controller little.
  returned: always
  type: list
  elements: dict
  contains:
    target:
      description: The device, as the list or I(targets) names it.
      type: str
      returned: always
    result:
      description: C(sent), C(failed), C(refused), C(unchanged) (the journal says it took the same), or C(planned)
        in check mode.
      type: str
      returned: always
    evidence:
      description: What came back from the device, C(answered), C(silent), C(unreachable) (which fails it), or
        C(none) when nothing was sent.
      type: str
      returned: always
    changes:
      description: "Each setting that differs from the journal, C(NAME: BEFORE → AFTER), by step."
      type: list
      elements: str
      returned: always
    reason:
      description: Why the device failed or was refused; empty otherwise.
      type: str
      returned: always
  sample:
    - target: 192.168.0.8
      result: sent
      evidence: answered
      changes: ["step 2 (직렬통신 설정): count: 3 \u2192 5"]
      reason: ""
summary:
  description: The counts of each result, whether it was a check, and morvanectl's exit status.
  returned: always
  type: dict
  contains:
    targets:
      description: The devices of the run.
      type: int
    sent:
      description: Devices sent their commands.
      type: int
    failed:
      description: Devices that failed.
      type: int
    refused:
      description: Devices whose commands were refused before anything was sent.
      type: int
    unchanged:
      description: Devices the journal says took the same, sent nothing.
      type: int
    planned:
      description: Devices that would be sent their commands (check mode).
      type: int
    check:
      description: Whether it was a check.
      type: bool
    status:
      description: morvanectl's exit status, as I(rc).
      type: int
  sample:
    targets: 2
    sent: 2
    failed: 0
    refused: 0
    unchanged: 0
    planned: 0
    check: false
    status: 0
rc:
  description: morvanectl's exit status (0 every device done, 1 some failed, 2 the run was refused).
  returned: always
  type: int
stderr:
  description: What morvanectl said on standard error (its reasons), at most 64 KiB.
  returned: always
  type: str
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.morvane.tavik.plugins.module_utils.morvanectl import (
    FILE_ARGUMENT_SPEC, LINE_ARGUMENT_SPEC, BroughtFiles, file_argument, outcome, run_arguments, run_morvanectl)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            set=dict(type='path'),
            set_content=dict(type='str'),
            targets=dict(type='list', elements='str'),
            report=dict(type='path'),
            journal=dict(type='path'),
            force=dict(type='bool', default=False),
            **dict(FILE_ARGUMENT_SPEC, **LINE_ARGUMENT_SPEC)
        ),
        mutually_exclusive=[('list', 'targets'), ('list_content', 'targets'), ('list', 'list_content'),
                            ('set', 'set_content')],
        required_one_of=[('list', 'list_content', 'targets'), ('set', 'set_content')],
        supports_check_mode=True,
    )
    brought = BroughtFiles()
    arguments = ['apply'] + run_arguments(module, brought)
    # After "--": a set whose path starts with "-" is never read as an option.
    arguments += ['--', file_argument(module, brought, 'set')]
    rc, devices, summary, stderr = run_morvanectl(module, arguments, brought)
    outcome(module, rc, devices, summary, stderr)


if __name__ == '__main__':
    main()
