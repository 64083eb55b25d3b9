#!/usr/bin/python
# Applies a Morvane command set to the Tavik devices this host reaches.
from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: tavik_apply
short_description: Apply a Morvane command set to Tavik gateways and field devices
description:
  - Runs C(morvanectl apply) on the managed host, which must reach the devices itself (gateways on its own network,
    field devices on its serial ports or behind a USB-CAN adapter).
  - Reports C(changed) when any device was sent its commands and fails when any device failed or was refused, with
    each device's result in C(devices).
  - In check mode nothing is sent; the plan says what would be sent to each device. In diff mode each setting that
    changes against the journal is shown before and after.
version_added: 1.0.0
author:
  - The Morvane team (@morvane)
options:
  set:
    description: The command set (TOML), on the managed host.
    type: path
    required: true
  list:
    description: The device list (CSV), one row per device with its open values. Mutually exclusive with I(targets).
    type: path
  targets:
    description: Targets to send the same set to (gateway addresses, C(COM3), device paths, C(slcan:COM3)).
    type: list
    elements: str
  report:
    description: A CSV report of every device's result.
    type: path
  journal:
    description:
      - A folder (it must exist) where each device's last commands are kept; a device whose commands are the same
        is C(unchanged) and sent nothing.
      - It cannot know what a device holds now (no device reports its settings back); never use it when
        commissioning one device at a time at the factory address.
    type: path
  force:
    description: Send even to devices the journal says took the same. Needs I(journal).
    type: bool
    default: false
  can_rate:
    description: The CAN bus's bit rate for C(slcan:) targets (10k to 1M).
    type: str
  speed:
    description: The serial line's speed in bits per second.
    type: int
  morvanectl:
    description: The morvanectl program to run.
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
notes:
  - Port 6500 belongs to one program at a time on a host; two runs at once fail their gateways and say so.
'''

EXAMPLES = r'''
- name: Commission line 1's devices
  morvane.tavik.tavik_apply:
    set: /etc/morvane/line1/line.toml
    list: /etc/morvane/line1/devices.csv
    journal: /var/lib/morvane/line1
'''

RETURN = r'''
devices:
  description:
    - One entry per device, its result once; C(evidence) what came back (C(answered), C(silent),
      C(unreachable), which fails it, or C(none) when nothing was sent); C(changes) names each setting that
      differs from the journal.
    - What each device was sent, with its values from the list, is in I(report) (and in C(morvanectl --json)'s
      C(steps) and C(values)), not here, so that a line of many devices costs the controller little.
  returned: always
  type: list
  elements: dict
  sample:
    - target: 192.168.0.8
      result: sent
      evidence: answered
      changes: ["count: 3 \u2192 5"]
      reason: ""
summary:
  description: The counts of each result, whether it was a check, and morvanectl's exit status.
  returned: always
  type: dict
rc:
  description: morvanectl's exit status.
  returned: always
  type: int
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.morvane.tavik.plugins.module_utils.morvanectl import LINE_ARGUMENT_SPEC, line_arguments, outcome, run_morvanectl


def main():
    module = AnsibleModule(
        argument_spec=dict(
            set=dict(type='path', required=True),
            list=dict(type='path'),
            targets=dict(type='list', elements='str'),
            report=dict(type='path'),
            journal=dict(type='path'),
            force=dict(type='bool', default=False),
            **LINE_ARGUMENT_SPEC
        ),
        mutually_exclusive=[('list', 'targets')],
        required_one_of=[('list', 'targets')],
        supports_check_mode=True,
    )
    p = module.params
    if p['force'] and not p['journal']:
        module.fail_json(msg='force needs journal')
    arguments = ['apply']
    if p['list']:
        arguments += ['--list', p['list']]
    for target in p['targets'] or []:
        arguments += ['--to', target]
    if p['report']:
        arguments += ['--report', p['report']]
    if p['journal']:
        arguments += ['--journal', p['journal']]
    if p['force']:
        arguments.append('--force')
    arguments += line_arguments(p)
    # After "--": a set whose path starts with "-" is never read as an option.
    arguments += ['--', p['set']]
    rc, devices, summary, stderr = run_morvanectl(module, arguments)
    outcome(module, rc, devices, summary, stderr)


if __name__ == '__main__':
    main()
