# -*- coding: utf-8 -*-
# Copyright: (c) 2026, The Morvane team
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# Running morvanectl with --json and reading its lines, for the modules of this collection.
from __future__ import absolute_import, division, print_function
__metaclass__ = type

import json
import os
import selectors
import signal
import subprocess
import time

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
    require_answer=dict(type='bool', default=False),
)

DEVICE_RESULTS = ('sent', 'failed', 'refused', 'unchanged', 'planned')

# Where a set or a device list is: a path on the managed host, or (from the
# controller, by the action plugin) its text.
FILE_ARGUMENT_SPEC = dict(
    list=dict(type='path'),
    list_content=dict(type='str'),
    remote_src=dict(type='bool', default=True),
)


def run_arguments(module, brought):
    """morvanectl's options for a run to a list's devices or to targets, as tavik_apply and tavik_settings take
    them: the list (the host's or the brought text), the targets, the report, the journal, and the line's."""
    p = module.params
    if p['force'] and not p['journal']:
        module.fail_json(msg='force needs journal')
    arguments = []
    listed = file_argument(module, brought, 'list')
    if listed:
        arguments += ['--list', listed]
    for target in p['targets'] or []:
        arguments += ['--to', target]
    if p['report']:
        arguments += ['--report', p['report']]
    if p['journal']:
        arguments += ['--journal', p['journal']]
    if p['force']:
        arguments.append('--force')
    return arguments + line_arguments(p)


def file_argument(module, brought, option):
    """The path morvanectl reads the option's file at: the host's path, or the text brought with the task."""
    content = module.params.get(option + '_content')
    if content is not None:
        path = brought.add(content, option + '_content')
        # The task's result echoes its arguments: not a whole device list back to the controller.
        module.params[option + '_content'] = '(%d characters, brought with the task)' % len(content)
        return path
    return module.params.get(option)


def line_arguments(params):
    """morvanectl's options for the line: the CAN bus's bit rate and the serial speed, where given."""
    arguments = []
    if params['can_rate']:
        arguments += ['--can-rate', params['can_rate']]
    if params['speed'] is not None:
        arguments += ['--speed', str(params['speed'])]
    if params.get('require_answer'):
        arguments.append('--require-answer')
    return arguments


# What the task returns of each device: its result once, not what every device
# shares (the set's steps) nor what the task was given (the list's values),
# which the report holds. Ansible copies a result several times over, so on a
# line of 100,000 devices each key kept costs the controller tens of megabytes.
DEVICE_KEYS = ('target', 'result', 'reason', 'changes', 'evidence')
# How much of morvanectl's standard error is kept: its complaints, not a flood.
STDERR_KEPT = 65536
# How many failed devices the message names; the rest are counted.
REASONS_NAMED = 10
# The longest line morvanectl could print for one device, and far more.
LINE_MOST = 1 << 20


class _Reader:
    """morvanectl's output read as it comes: each line checked and each device kept once."""

    def __init__(self):
        self.devices = []
        self.summary = None
        self.number = 0
        self.pending = b''
        # The first line that is wrong; the rest are read and dropped, so that
        # morvanectl ends its run rather than being left sending alone.
        self.error = None

    def feed(self, chunk):
        lines = (self.pending + chunk).split(b'\n')
        self.pending = lines.pop()
        for raw in lines:
            self.take(raw)
        if len(self.pending) > LINE_MOST and self.error is None:
            self.error = 'morvanectl line %d is longer than %d bytes: %s' % (
                self.number + 1, LINE_MOST, self.pending[:200].decode('utf-8', 'replace'))
        if self.error is not None:
            self.pending = b''

    def take(self, raw):
        self.number += 1
        if self.error is not None:
            return
        line = raw.decode('utf-8', 'surrogateescape')
        if not line.strip():
            return
        read = None
        try:
            read = json.loads(line)
        except ValueError:
            pass
        shown = line[:200]
        if not isinstance(read, dict):
            self.error = 'morvanectl line %d is no JSON object: %s' % (self.number, shown)
        elif 'summary' in read:
            if not isinstance(read['summary'], dict) or self.summary is not None:
                self.error = 'morvanectl line %d is no summary it could print: %s' % (self.number, shown)
            else:
                self.summary = read
        elif isinstance(read.get('target'), str) and read.get('result') in DEVICE_RESULTS:
            self.devices.append(dict((key, read[key]) for key in DEVICE_KEYS if key in read))
        else:
            self.error = 'morvanectl line %d is no device\'s result: %s' % (self.number, shown)


class BroughtFiles:
    """Texts the task brought with it (a set or device list from the controller), handed to morvanectl without
    a file on the host: each in a memory file that morvanectl opens as /proc/self/fd/N. Where the system has no
    memory files, in a private folder removed when the task ends."""

    def __init__(self):
        self.fds = []
        self.names = {}
        self.folder = None

    def add(self, text, name):
        """The path morvanectl reads the text at; `name` stands for it in what the task says."""
        data = text.encode('utf-8')
        if hasattr(os, 'memfd_create'):
            fd = os.memfd_create(name, 0)
            path = '/proc/self/fd/%d' % fd
            self.fds.append(fd)
        else:
            import tempfile  # only where the system has no memory files
            if self.folder is None:
                self.folder = tempfile.mkdtemp(prefix='morvane-')
            path = os.path.join(self.folder, str(len(self.names)))
            fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        view = memoryview(data)
        while view:
            view = view[os.write(fd, view):]
        if self.folder is not None:
            os.close(fd)
        else:
            os.lseek(fd, 0, os.SEEK_SET)
        self.names[path] = name
        return path

    def named(self, text):
        """The text with each brought file's path replaced by its name."""
        for path, name in self.names.items():
            text = text.replace(path, name)
        return text

    def close(self):
        for fd in self.fds:
            os.close(fd)
        self.fds = []
        if self.folder is not None:
            import shutil
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None


def _run(module, command, timeout, reader, pass_fds=()):
    """Runs the command, handing its output to the reader as it comes; returns (rc, stderr, timed_out)."""
    try:
        child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, pass_fds=pass_fds)
    except OSError as error:
        module.fail_json(msg='morvanectl could not be started: %s' % error, rc=error.errno, cmd=command)
    err = b''
    open_pipes = {child.stdout: 'out', child.stderr: 'err'}
    deadline = time.monotonic() + timeout
    timed_out = False
    with selectors.DefaultSelector() as watched:
        for pipe in open_pipes:
            watched.register(pipe, selectors.EVENT_READ)
        while open_pipes:
            left = deadline - time.monotonic()
            if left <= 0:
                if timed_out:
                    child.kill()
                    deadline = float('inf')
                else:
                    # Asked to stop first (it finishes the device it is sending), then killed.
                    timed_out = True
                    child.send_signal(signal.SIGTERM)
                    deadline = time.monotonic() + STOP_GRACE
                continue
            for key, _ in watched.select(min(left, 1.0)):
                chunk = os.read(key.fileobj.fileno(), 65536)
                if not chunk:
                    watched.unregister(key.fileobj)
                    del open_pipes[key.fileobj]
                elif open_pipes[key.fileobj] == 'out':
                    if not timed_out:
                        reader.feed(chunk)
                elif len(err) < STDERR_KEPT:
                    err = (err + chunk)[:STDERR_KEPT]
    rc = child.wait()
    if reader.pending and not timed_out:
        reader.take(reader.pending)
        reader.pending = b''
    return rc, err.decode('utf-8', 'replace'), timed_out


def run_morvanectl(module, arguments, brought=None):
    """Runs morvanectl with --json (and --check in check mode); returns (rc, devices, summary, stderr).
    `brought`: the BroughtFiles the arguments name, closed once morvanectl has ended."""
    try:
        return _run_morvanectl(module, arguments, brought or BroughtFiles())
    finally:
        if brought is not None:
            brought.close()


def _run_morvanectl(module, arguments, brought):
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
    reader = _Reader()
    rc, err, timed_out = _run(module, command, timeout, reader, tuple(brought.fds))
    err = brought.named(err)
    for device in reader.devices:
        if device.get('reason'):
            device['reason'] = brought.named(device['reason'])
    if timed_out:
        module.fail_json(msg='morvanectl did not end within the timeout of %d seconds and was stopped' % timeout,
                         rc=rc, cmd=command, stderr=err)
    if rc == 2:
        module.fail_json(msg='morvanectl refused the run: ' + (err.strip() or 'usage error'), rc=rc, cmd=command)
    if reader.error is not None:
        module.fail_json(msg=reader.error, rc=rc, cmd=command)
    if reader.summary is None:
        module.fail_json(msg='morvanectl ended (status %d) without its summary line; %s' % (rc, err.strip() or 'no reason given'),
                         rc=rc, cmd=command, devices=reader.devices)
    # One level: the counts beside whether it was a check and morvanectl's status.
    summary = dict(reader.summary['summary'])
    summary.update(check=reader.summary.get('check', False), status=reader.summary.get('status', rc))
    return rc, reader.devices, summary, err


def _reasons(devices):
    """The first devices' reasons, and how many more there were."""
    named = '; '.join('%s: %s' % (device['target'], device.get('reason', '')) for device in devices[:REASONS_NAMED])
    if len(devices) > REASONS_NAMED:
        named += '; and %d more' % (len(devices) - REASONS_NAMED)
    return named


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
        reasons = _reasons(failed)
        module.fail_json(msg='%d of %d devices failed: %s' % (len(failed), len(devices), reasons or stderr.strip()),
                         **result)
    if rc != 0:
        # Every device done, yet morvanectl failed: a journal not written, a report cut short.
        reasons = _reasons([device for device in devices if device.get('reason')])
        module.fail_json(msg='morvanectl ended with status %d: %s' % (rc, reasons or stderr.strip() or 'no reason given'),
                         **result)
    module.exit_json(**result)
