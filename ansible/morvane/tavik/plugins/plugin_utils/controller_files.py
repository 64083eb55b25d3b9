# -*- coding: utf-8 -*-
# Copyright: (c) 2026, The Morvane team
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# The action of a module whose set or device list may be on the controller.
from __future__ import absolute_import, division, print_function
__metaclass__ = type

from ansible.errors import AnsibleError
from ansible.module_utils.common.text.converters import to_bytes, to_text
from ansible.module_utils.parsing.convert_bool import boolean
from ansible.plugins.action import ActionBase
from ansible.utils.vars import merge_hash

# The largest file a task carries: a device list morvanectl reads at most.
MOST_BYTES = 16 * 1024 * 1024


class ControllerFilesAction(ActionBase):
    """With remote_src=false, the files the options name are read on the controller and sent with the task as
    their text (OPTION_content); the module then runs on the host as it always does."""

    MODULE = None  # the module's full name
    FILE_OPTIONS = ()  # the options that name a set or a list

    def run(self, tmp=None, task_vars=None):
        # As Ansible's own action for a module: check mode and async as the module has them.
        self._supports_check_mode = True
        self._supports_async = True
        result = super(ControllerFilesAction, self).run(tmp, task_vars)
        del tmp
        arguments = dict(self._task.args)
        carried = {}
        try:
            if not boolean(arguments.get('remote_src', True), strict=True):
                for option in self.FILE_OPTIONS:
                    if arguments.get(option) and arguments.get(option + '_content') is None:
                        path = self._find_needle('files', arguments.pop(option))
                        arguments[option + '_content'] = self._text_of(path)
                        carried[option + '_content'] = path
        except (AnsibleError, TypeError) as error:
            result.update(failed=True, msg=to_text(error))
            return result
        wrap_async = self._task.async_val and not self._connection.has_native_async
        result = merge_hash(result, self._execute_module(module_name=self.MODULE, module_args=arguments,
                                                         task_vars=task_vars, wrap_async=wrap_async))
        if not wrap_async:
            self._remove_tmp_path(self._connection._shell.tmpdir)
        # The module speaks of the text it was given; the task, of the controller's file.
        for key in ('msg', 'stderr'):
            if isinstance(result.get(key), str):
                for option, path in carried.items():
                    result[key] = result[key].replace(option, path)
        return result

    @staticmethod
    def _text_of(path):
        with open(to_bytes(path, errors='surrogate_or_strict'), 'rb') as source:
            data = source.read(MOST_BYTES + 1)
        if len(data) > MOST_BYTES:
            raise AnsibleError('%s: larger than %d bytes' % (path, MOST_BYTES))
        try:
            return data.decode('utf-8')
        except UnicodeDecodeError as error:
            raise AnsibleError('%s: not UTF-8 (byte %d)' % (path, error.start))
