#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, The Morvane team
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# Sets Tavik devices' settings by name, as Morvane's window composes them.
from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: tavik_settings
short_description: Set Tavik gateways' and field devices' settings by name
description:
  - Runs C(morvanectl set) on the managed host. Each setting given by name is composed into the command that
    carries it, as Morvane's window composes it, and sent to every target or every device of a list; a gateway's
    own settings are sent twice, as the window sends them, and its field devices' settings go in the CAN
    envelope.
  - C(changed) when a device was sent a setting that differs from its journal (every device, without a journal);
    fails when any device failed or a value is not one its setting takes (nothing is sent then).
  - Check mode and diff mode read the journal; the diff shows each setting before and after, C((none)) before for
    a device never commissioned.
  - C(morvanectl show) on the managed host lists every setting, the device that takes it and its values.
version_added: 1.1.0
author:
  - The Morvane team (@morvane)
options:
  settings:
    description:
      - The settings by name and their values, for every device.
      - "The gateway's (Tavik-510): C(can_rate), C(led), C(address). The field devices' (Tavik-520, 530, 540):
        C(can_rate) with C(frame_format) and C(reply_mode), C(receive_address), C(send_data), C(send_address),
        C(period), C(mode) with C(baud) and C(count), C(data_type) with C(value), C(value) alone."
      - A list setting takes the window's item (C(500K), C(응답모드)) or its code; settings one command carries
        together are given together. C(can_rate) to a gateway alone is the gateway's.
      - A column of I(list) named after a setting gives each device its own value instead.
    type: dict
    default: {}
  list:
    description:
      - A device list (CSV), its first column the targets, the others named after settings with each device's value;
        on the managed host, or on the controller with I(remote_src=false). Mutually exclusive with I(targets).
    type: path
  targets:
    description: The devices (gateway addresses or host names, C(COM3), device paths, C(slcan:COM3),
      C(rfc2217://HOST:PORT)), all of one kind.
    type: list
    elements: str
  journal:
    description:
      - A folder on the managed host where each device's last settings are kept, each command replacing the
        journal's of its kind; a device that holds every setting given already is C(unchanged) and sent nothing.
        It must exist for a real run; to a check a missing folder holds no device yet.
      - It cannot know what a device holds now (no device reports its settings back).
    type: path
  force:
    description: Send even to devices the journal says hold the settings. Needs I(journal).
    type: bool
    default: false
  report:
    description: A CSV report of every device's result, written on the managed host (not in check mode).
    type: path
extends_documentation_fragment:
  - morvane.tavik.line
  - morvane.tavik.line.files
  - morvane.tavik.line.diff
seealso:
  - module: morvane.tavik.tavik_apply
  - module: morvane.tavik.tavik_send
  - name: morvanectl(1)
    description: C(morvanectl set) and C(morvanectl show), which the module runs (C(man morvanectl)).
    link: https://morvane.org/docs/morvanectl.html
'''

EXAMPLES = r'''
- name: The gateways' CAN rate and LED
  morvane.tavik.tavik_settings:
    targets: [192.168.0.8, 192.168.0.9]
    settings:
      can_rate: 500K
      led: 0xFF
    journal: /var/lib/morvane/line1

- name: Each field device's serial channel, its count from the controller's list
  morvane.tavik.tavik_settings:
    list: lines/line1/devices.csv
    remote_src: false
    settings:
      mode: 응답모드
      baud: 115200
    journal: /var/lib/morvane/line1

- name: A wired device's value
  morvane.tavik.tavik_settings:
    targets: [/dev/ttyUSB0]
    speed: 115200
    settings:
      value: 7

- name: Field devices behind a USB-CAN adapter
  morvane.tavik.tavik_settings:
    targets: ["slcan:/dev/ttyACM0"]
    can_rate: 500k
    settings:
      data_type: HEX
      value: 200
'''

RETURN = r'''
devices:
  description: One entry per device, its result once.
  returned: always
  type: list
  elements: dict
  contains:
    target:
      description: The device, as the list or I(targets) names it.
      type: str
      returned: always
    result:
      description: C(sent), C(failed), C(refused), C(unchanged) (the journal says it holds the settings), or
        C(planned) in check mode.
      type: str
      returned: always
    evidence:
      description: What came back from the device, C(answered), C(silent), C(unreachable) (which fails it), or
        C(none) when nothing was sent.
      type: str
      returned: always
    changes:
      description: "Each setting that differs from the journal, C(NAME: BEFORE → AFTER), C((none)) before where the
        journal holds none."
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
      changes: ["can_rate: 250K \u2192 500K"]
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
      description: Devices sent their settings.
      type: int
    failed:
      description: Devices that failed.
      type: int
    refused:
      description: Devices whose commands were refused before anything was sent.
      type: int
    unchanged:
      description: Devices that hold the settings already, sent nothing.
      type: int
    planned:
      description: Devices that would be sent their settings (check mode).
      type: int
    check:
      description: Whether it was a check.
      type: bool
    status:
      description: morvanectl's exit status, as I(rc).
      type: int
  sample:
    targets: 2
    sent: 1
    failed: 0
    refused: 0
    unchanged: 1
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
from ansible.module_utils.six import string_types
from ansible_collections.morvane.tavik.plugins.module_utils.morvanectl import (
    FILE_ARGUMENT_SPEC, LINE_ARGUMENT_SPEC, BroughtFiles, outcome, run_arguments, run_morvanectl)


def setting_operands(module, settings):
    """NAME=VALUE for each setting; a value YAML read as a number or a boolean is written back as given."""
    operands = []
    for name, value in settings.items():
        if not isinstance(name, string_types) or not name or '=' in name:
            module.fail_json(msg='settings: %r is no setting name (morvanectl show lists them)' % (name,))
        if isinstance(value, bool) or value is None or isinstance(value, (dict, list)):
            module.fail_json(msg='settings: %s: %r is no value (quote a list item, give a number as a number)'
                             % (name, value))
        operands.append('%s=%s' % (name, value))
    return operands


def main():
    module = AnsibleModule(
        argument_spec=dict(
            settings=dict(type='dict', default={}),
            targets=dict(type='list', elements='str'),
            journal=dict(type='path'),
            force=dict(type='bool', default=False),
            report=dict(type='path'),
            **dict(FILE_ARGUMENT_SPEC, **LINE_ARGUMENT_SPEC)
        ),
        mutually_exclusive=[('list', 'targets'), ('list_content', 'targets'), ('list', 'list_content')],
        required_one_of=[('list', 'list_content', 'targets')],
        supports_check_mode=True,
    )
    p = module.params
    brought = BroughtFiles()
    arguments = ['set'] + run_arguments(module, brought)
    if not p['settings'] and p['list'] is None and p['list_content'] is None:
        module.fail_json(msg='settings: none given (and no list whose columns give them)')
    # After "--": no setting is ever read as an option.
    arguments += ['--'] + setting_operands(module, p['settings'])
    rc, devices, summary, stderr = run_morvanectl(module, arguments, brought)
    outcome(module, rc, devices, summary, stderr)


if __name__ == '__main__':
    main()
