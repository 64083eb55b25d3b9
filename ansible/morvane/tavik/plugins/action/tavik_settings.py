# -*- coding: utf-8 -*-
# Copyright: (c) 2026, The Morvane team
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
# tavik_settings with its set or device list read on the controller where remote_src=false.
from __future__ import absolute_import, division, print_function
__metaclass__ = type

from ansible_collections.morvane.tavik.plugins.plugin_utils.controller_files import ControllerFilesAction


class ActionModule(ControllerFilesAction):
    MODULE = 'morvane.tavik.tavik_settings'
    FILE_OPTIONS = ('list',)
