# Running morvanectl with --json and reading its lines, for the modules of this collection.
from __future__ import absolute_import, division, print_function
__metaclass__ = type

import json
import subprocess


# The options every module takes: how morvanectl reaches the line's devices, and which morvanectl.
LINE_ARGUMENT_SPEC = dict(
    can_rate=dict(type='str'),
    speed=dict(type='int'),
    morvanectl=dict(type='path', default='morvanectl'),
)


def line_arguments(params):
    """morvanectl's options for the line: the CAN bus's bit rate and the serial speed, where given."""
    arguments = []
    if params['can_rate']:
        arguments += ['--can-rate', params['can_rate']]
    if params['speed'] is not None:
        arguments += ['--speed', str(params['speed'])]
    return arguments


def run_morvanectl(module, arguments):
    """Runs morvanectl with --json (and --check in check mode); returns (rc, devices, summary, stderr)."""
    command = [module.params['morvanectl'], '--json']
    if module.check_mode:
        command.append('--check')
    command.extend(arguments)
    # Not module.run_command: its hook for the child makes Python copy the
    # whole interpreter with fork, where without one it starts morvanectl with
    # vfork, a millisecond and more sooner a task. Nothing is lost: the child's
    # signals are reset as there, and no argument is expanded as a shell would.
    try:
        ran = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    except OSError as error:
        module.fail_json(msg='morvanectl could not be started: %s' % error, rc=error.errno, cmd=command)
    rc = ran.returncode
    out = ran.stdout.decode('utf-8', 'replace')
    err = ran.stderr.decode('utf-8', 'replace')
    if rc == 2:
        module.fail_json(msg='morvanectl refused the run: ' + (err.strip() or 'usage error'), rc=rc, cmd=command)
    devices = []
    summary = None
    for line in out.splitlines():
        if not line.strip():
            continue
        try:
            read = json.loads(line)
        except ValueError:
            module.fail_json(msg='morvanectl printed a line that is no JSON: ' + line[:200], rc=rc, cmd=command)
        if 'summary' in read:
            summary = read
        else:
            devices.append(read)
    return rc, devices, summary, err


def outcome(module, rc, devices, summary, stderr):
    """Ends the module as Ansible expects: changed when anything was (or would be) sent, failed when any device failed."""
    sent = 'planned' if module.check_mode else 'sent'
    changed = any(device['result'] == sent for device in devices)
    failed = [device for device in devices if device['result'] in ('failed', 'refused')]
    result = dict(changed=changed, devices=devices, summary=summary, rc=rc, stderr=stderr)
    if module._diff:
        before = []
        after = []
        for device in devices:
            for change in device.get('changes', []):
                head, _, values = change.rpartition(': ')
                old, arrow, new = values.partition(' \u2192 ')
                if arrow:
                    before.append('%s: %s: %s' % (device['target'], head, old))
                    after.append('%s: %s: %s' % (device['target'], head, new))
                else:
                    after.append('%s: %s' % (device['target'], change))
        result['diff'] = dict(before='\n'.join(before) + '\n', after='\n'.join(after) + '\n')
    if failed or (rc != 0 and not devices):
        reasons = '; '.join('%s: %s' % (device['target'], device['reason']) for device in failed)
        module.fail_json(msg='%d of %d devices failed: %s' % (len(failed), len(devices), reasons or stderr.strip()),
                         **result)
    module.exit_json(**result)
