#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: (c) 2026, The Morvane team
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# Sends one Tavik configuration command to the devices this host reaches.
from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: tavik_send
short_description: Send one Tavik configuration command
description:
  - Runs C(morvanectl send) on the managed host, one command in hex to each target.
  - Reports C(changed) when it was sent, fails when any target failed or the command was refused.
  - In check mode nothing is sent; the plan says what would go to each target.
  - For settings by name, use M(morvane.tavik.tavik_settings); for a recorded set, M(morvane.tavik.tavik_apply).
version_added: 1.0.0
author:
  - The Morvane team (@morvane)
options:
  to:
    description: The targets (gateway addresses, C(COM3), device paths, C(slcan:COM3)), all of one kind.
    type: list
    elements: str
    required: true
  command:
    description: The command in hex, two digits a byte (C(FC 02 06)).
    type: str
    required: true
  envelope:
    description: Wrap the command for the field device behind the gateway.
    type: bool
    default: false
attributes:
  diff_mode:
    support: none
    description: A single command keeps no journal to tell a difference from.
extends_documentation_fragment:
  - morvane.tavik.line
seealso:
  - module: morvane.tavik.tavik_settings
  - module: morvane.tavik.tavik_apply
  - name: morvanectl(1)
    description: C(morvanectl send), which the module runs (C(man morvanectl)).
    link: https://morvane.org/docs/morvanectl.html
'''

EXAMPLES = r'''
- name: Turn the status LED on
  morvane.tavik.tavik_send:
    to: [192.168.0.8]
    command: FC 03 FF

- name: The value command to the field devices behind two gateways
  morvane.tavik.tavik_send:
    to: [192.168.0.8, 192.168.0.9]
    command: 80 05
    envelope: true

- name: The same to a wired device at 115200 bit/s, failing if it stays silent
  morvane.tavik.tavik_send:
    to: [COM3]
    command: 80 05
    speed: 115200
    require_answer: true
'''

RETURN = r'''
devices:
  description: One entry per target, its result once.
  returned: always
  type: list
  elements: dict
  contains:
    target:
      description: The target, as I(to) names it.
      type: str
      returned: always
    result:
      description: C(sent), C(failed), C(refused) (the command is one the window's send button refuses), or
        C(planned) in check mode.
      type: str
      returned: always
    evidence:
      description: What came back from the device, C(answered), C(silent), C(unreachable) (which fails it), or
        C(none) when nothing was sent.
      type: str
      returned: always
    changes:
      description: Empty; a single command keeps no journal.
      type: list
      elements: str
      returned: always
    reason:
      description: Why the target failed or was refused; empty otherwise.
      type: str
      returned: always
  sample:
    - target: 192.168.0.8
      result: sent
      evidence: answered
      changes: []
      reason: ""
summary:
  description: The counts of each result, whether it was a check, and morvanectl's exit status.
  returned: always
  type: dict
  contains:
    targets:
      description: The targets of the run.
      type: int
    sent:
      description: Targets sent the command.
      type: int
    failed:
      description: Targets that failed.
      type: int
    refused:
      description: Targets the command was refused for.
      type: int
    unchanged:
      description: Always 0 (no journal).
      type: int
    planned:
      description: Targets that would be sent the command (check mode).
      type: int
    check:
      description: Whether it was a check.
      type: bool
    status:
      description: morvanectl's exit status, as I(rc).
      type: int
  sample:
    targets: 1
    sent: 1
    failed: 0
    refused: 0
    unchanged: 0
    planned: 0
    check: false
    status: 0
rc:
  description: morvanectl's exit status (0 every target done, 1 some failed or were refused, 2 the run was refused).
  returned: always
  type: int
stderr:
  description: What morvanectl said on standard error (its reasons), at most 64 KiB.
  returned: always
  type: str
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.morvane.tavik.plugins.module_utils.morvanectl import LINE_ARGUMENT_SPEC, line_arguments, outcome, run_morvanectl


def main():
    module = AnsibleModule(
        argument_spec=dict(
            to=dict(type='list', elements='str', required=True),
            command=dict(type='str', required=True),
            envelope=dict(type='bool', default=False),
            **LINE_ARGUMENT_SPEC
        ),
        supports_check_mode=True,
    )
    p = module.params
    arguments = ['send']
    for target in p['to']:
        arguments += ['--to', target]
    if p['envelope']:
        arguments.append('--envelope')
    arguments += line_arguments(p)
    arguments += ['--', p['command']]
    rc, devices, summary, stderr = run_morvanectl(module, arguments)
    outcome(module, rc, devices, summary, stderr)


if __name__ == '__main__':
    main()
