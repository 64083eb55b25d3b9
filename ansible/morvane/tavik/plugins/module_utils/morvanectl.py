# Running morvanectl with --json and reading its lines, for the modules of this collection.
from __future__ import absolute_import, division, print_function
__metaclass__ = type

import json
import signal
import subprocess

# How long morvanectl may take, unless the task says otherwise.
DEFAULT_TIMEOUT = 600
# How long morvanectl has to end on SIGTERM, once its time is up, before it is killed.
STOP_GRACE = 10

# The options every module takes: how morvanectl reaches the line's devices, which morvanectl, how long it may take.
LINE_ARGUMENT_SPEC = dict(
    can_rate=dict(type='str'),
    speed=dict(type='int'),
    morvanectl=dict(type='path', default='morvanectl'),
    timeout=dict(type='int', default=DEFAULT_TIMEOUT),
)

DEVICE_RESULTS = ('sent', 'failed', 'refused', 'unchanged', 'planned')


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
    timeout = module.params.get('timeout') or DEFAULT_TIMEOUT
    if timeout < 1:
        module.fail_json(msg='timeout must be at least 1 second, not %d' % timeout)
    try:
        child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    except OSError as error:
        module.fail_json(msg='morvanectl could not be started: %s' % error, rc=error.errno, cmd=command)
    try:
        out, err = child.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        # Asked to stop first (it finishes the device it is sending), then killed.
        child.send_signal(signal.SIGTERM)
        try:
            out, err = child.communicate(timeout=STOP_GRACE)
        except subprocess.TimeoutExpired:
            child.kill()
            out, err = child.communicate()
        module.fail_json(msg='morvanectl did not end within the timeout of %d seconds and was stopped' % timeout,
                         rc=child.returncode, cmd=command, stderr=err.decode('utf-8', 'replace'))
    rc = child.returncode
    err = err.decode('utf-8', 'replace')
    if rc == 2:
        module.fail_json(msg='morvanectl refused the run: ' + (err.strip() or 'usage error'), rc=rc, cmd=command)
    devices = []
    summary = None
    for number, raw in enumerate(out.splitlines(), start=1):
        line = raw.decode('utf-8', 'surrogateescape')
        if not line.strip():
            continue
        read = None
        try:
            read = json.loads(line)
        except ValueError:
            pass
        shown = line[:200]
        if not isinstance(read, dict):
            module.fail_json(msg='morvanectl line %d is no JSON object: %s' % (number, shown), rc=rc, cmd=command)
        if 'summary' in read:
            if not isinstance(read['summary'], dict) or summary is not None:
                module.fail_json(msg='morvanectl line %d is no summary it could print: %s' % (number, shown),
                                 rc=rc, cmd=command)
            summary = read
        elif isinstance(read.get('target'), str) and read.get('result') in DEVICE_RESULTS:
            devices.append(read)
        else:
            module.fail_json(msg='morvanectl line %d is no device\'s result: %s' % (number, shown), rc=rc, cmd=command)
    del out
    if summary is None:
        module.fail_json(msg='morvanectl ended (status %d) without its summary line; %s' % (rc, err.strip() or 'no reason given'),
                         rc=rc, cmd=command, devices=devices)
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
        reasons = '; '.join('%s: %s' % (device['target'], device.get('reason', '')) for device in failed)
        module.fail_json(msg='%d of %d devices failed: %s' % (len(failed), len(devices), reasons or stderr.strip()),
                         **result)
    if rc != 0:
        # Every device done, yet morvanectl failed: a journal not written, a report cut short.
        reasons = '; '.join('%s: %s' % (device['target'], device['reason']) for device in devices if device.get('reason'))
        module.fail_json(msg='morvanectl ended with status %d: %s' % (rc, reasons or stderr.strip() or 'no reason given'),
                         **result)
    module.exit_json(**result)
