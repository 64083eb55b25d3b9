#!/usr/bin/python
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
  - In check mode nothing is sent.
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
'''

EXAMPLES = r'''
- name: Turn the status LED on
  morvane.tavik.tavik_send:
    to: [192.168.0.8]
    command: FC 03 FF
'''

RETURN = r'''
devices:
  description:
    - One entry per target, its result once (C(target), C(result), C(reason)) and its evidence of delivery
      (C(evidence)), one of C(answered), C(silent), C(unreachable) (failed) or C(none) (nothing sent).
  returned: always
  type: list
  elements: dict
  sample:
    - target: 192.168.0.8
      result: sent
      evidence: answered
      reason: ""
summary:
  description: The counts of each result and morvanectl's exit status.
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
