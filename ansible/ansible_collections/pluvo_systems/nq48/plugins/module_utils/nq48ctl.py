# -*- coding: utf-8 -*-
# Copyright: 2026 Pluvo Systems

"""Runs nq48ctl for the modules of pluvo_systems.nq48.

The modules never speak the NQ48 protocol: every exchange is one nq48ctl run, started
with an argument list (no shell), its JSON read back. The search password reaches
nq48ctl only through its environment (NQ48_SEARCH_PASSWORD) or a password file, never
its command line; a field password only through a private file that is removed at once.
"""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os
import re
import tempfile

# The release of nq48ctl whose JSON (schema nq48ctl/1) and commands the modules use.
MINIMUM_VERSION = (1, 0, 0)
SCHEMA = 'nq48ctl/1'
PACKAGE = 'nq48configtool'

# The commands the modules run.
COMMANDS = ('search', 'show', 'set', 'firmware', 'inventory')

# The exit status of "inventory check" when the units differ from the inventory.
EXIT_DIFFERS = 10
# The exit status when the unit named by --mac did not answer the search.
EXIT_NO_REPLY = 18

# The options every module takes (see the doc fragment pluvo_systems.nq48.nq48ctl).
COMMON_ARGUMENT_SPEC = dict(
    nq48ctl_path=dict(type='path'),
    search_password=dict(type='str', no_log=True),
    search_password_file=dict(type='path'),
    interface=dict(type='str'),
    all_interfaces=dict(type='bool', default=False),
    targets=dict(type='list', elements='str', default=[]),
    targets_file=dict(type='path'),
    target_rate=dict(type='int'),
    send_count=dict(type='int'),
    recv_count=dict(type='int'),
    recv_delay=dict(type='int'),
)

COMMON_MUTUALLY_EXCLUSIVE = [
    ('search_password', 'search_password_file'),
    ('interface', 'all_interfaces'),
]

# Lines that nq48ctl writes on standard error begin with its name.
_MESSAGE_PREFIX = 'nq48ctl: '
_WARNING_PREFIX = 'warning: '


def argument_spec(**extra):
    spec = dict(COMMON_ARGUMENT_SPEC)
    spec.update(extra)
    return spec


class Nq48ctl(object):
    """One module's use of nq48ctl on the host where the task runs."""

    def __init__(self, module):
        self.module = module
        self.program = None
        self.version = None

    # Finding the program ---------------------------------------------------------------

    def _needs(self, what):
        return ('pluvo_systems.nq48 needs nq48ctl %s or later%s on this host; install the '
                '%s package (.deb) of that release here'
                % ('.'.join(str(part) for part in MINIMUM_VERSION), what, PACKAGE))

    def require(self, *commands):
        """Finds nq48ctl and checks that it has the commands the module runs."""
        path = self.module.params.get('nq48ctl_path')
        if path:
            if not (os.path.isfile(path) and os.access(path, os.X_OK)):
                self.module.fail_json(msg='%s is not an executable file. %s'
                                      % (path, self._needs('')))
            self.program = path
        else:
            self.program = self.module.get_bin_path('nq48ctl')
            if not self.program:
                self.module.fail_json(msg='nq48ctl was not found on the PATH. %s'
                                      % self._needs(''))

        rc, out, err = self.module.run_command([self.program, '--version'])
        found = re.match(r'\s*nq48ctl\s+(\d+)\.(\d+)\.(\d+)', out or '')
        if rc != 0 or not found:
            self.module.fail_json(msg='%s --version did not name a version of nq48ctl. %s'
                                  % (self.program, self._needs('')))
        self.version = tuple(int(part) for part in found.groups())
        version_text = '.'.join(found.groups())
        if self.version < MINIMUM_VERSION:
            self.module.fail_json(msg='%s is nq48ctl %s. %s'
                                  % (self.program, version_text, self._needs('')),
                                  nq48ctl_version=version_text)

        # A build of that version may still lack a newer command: its help lists them.
        rc, out, err = self.module.run_command([self.program, '--help'])
        listed = set(re.findall(r'^  ([a-z]+)\b', out or '', re.MULTILINE))
        lacking = ["the command '%s'" % name for name in commands if name not in listed]
        if '--json' not in (out or ''):
            lacking.append('the option --json')
        if rc != 0 or lacking:
            self.module.fail_json(
                msg='%s (%s) %s. %s'
                    % (self.program, version_text,
                       'lacks ' + ', '.join(lacking) if lacking else '--help failed',
                       self._needs(' with the commands %s' % ', '.join(commands))),
                nq48ctl_version=version_text)

    # Running it -----------------------------------------------------------------------

    def common_arguments(self, password_file=True):
        """The search and timing options of every run, as nq48ctl's own options. Each
        value is joined to its option (--target=VALUE), so that no value is ever read as
        an option of its own. Without password_file, the password file is left out: the
        run has a password of its own."""
        params = self.module.params
        args = []
        if password_file and params.get('search_password_file'):
            args.append('--password-file=' + params['search_password_file'])
        if params.get('interface'):
            args.append('--interface=' + params['interface'])
        if params.get('all_interfaces'):
            args.append('--all-interfaces')
        for target in params.get('targets') or []:
            args.append('--target=' + target)
        if params.get('targets_file'):
            args.append('--targets-file=' + params['targets_file'])
        for option in ('target_rate', 'send_count', 'recv_count', 'recv_delay'):
            if params.get(option) is not None:
                args.append('--%s=%d' % (option.replace('_', '-'), params[option]))
        return args

    def password_environment(self, password=None):
        """The child's environment for the search password; the module's own stays as
        it is. With neither a password nor a password file, the factory blank one."""
        params = self.module.params
        if password is None:
            if params.get('search_password_file'):
                return {}
            password = params.get('search_password') or ''
        return {'NQ48_SEARCH_PASSWORD': password}

    def run(self, args, password=None, accept=(0,)):
        """Runs nq48ctl with the common options and args. Returns (rc, stdout) for an exit
        status in accept; otherwise fails the module with nq48ctl's message."""
        # nq48ctl takes a password file before its environment.
        argv = [self.program] + self.common_arguments(password is None) + list(args)
        environ = self.password_environment(password)
        # The password always comes from the environment or a file: nq48ctl never prompts.
        rc, out, err = self.module.run_command(argv, environ_update=environ)
        messages, warnings = split_messages(err)
        for warning in warnings:
            self.module.warn('nq48ctl: ' + warning)
        if rc not in accept:
            self.fail(rc, messages, args)
        return rc, out

    def fail(self, rc, messages, args, **extra):
        command = next((arg for arg in args if arg in COMMANDS), '')
        msg = '; '.join(messages) or 'nq48ctl %s ended with exit status %d' % (command, rc)
        self.module.fail_json(msg=msg, rc=rc, nq48ctl_command=command, **extra)

    def run_json(self, args, password=None, accept=(0,)):
        rc, out = self.run(list(args) + ['--json'], password=password, accept=accept)
        return rc, self.parse(out, args)

    def parse(self, out, args):
        try:
            document = json.loads(out)
        except ValueError:
            self.module.fail_json(msg='nq48ctl %s did not print a JSON document' % ' '.join(args))
        if not isinstance(document, dict) or document.get('schema') != SCHEMA:
            self.module.fail_json(msg='nq48ctl %s printed a document of another schema than %s'
                                      % (' '.join(args), SCHEMA))
        return document

    # The commands ---------------------------------------------------------------------

    def search(self, mac=None):
        args = ['--mac', mac] if mac else []
        return self.run_json(args + ['search'])[1].get('units', [])

    def show(self, mac, password=None, accept=(0,)):
        """The unit's settings as show prints them; (rc, None) for an accepted failure."""
        rc, out = self.run(['--mac', mac, 'show'], password=password, accept=accept)
        if rc != 0:
            return rc, None
        return rc, self.parse(out, ['show'])

    def set(self, mac, values, secrets=None, password=None):
        """Writes FIELD=VALUE for values, and for each secret FIELD=@FILE through a file
        that only the owner may read, removed once nq48ctl has ended. Returns the unit's
        settings as the write left them."""
        files = []
        try:
            assignments = ['%s=%s' % (name, value) for name, value in values]
            for name, secret in secrets or []:
                fd, path = tempfile.mkstemp(prefix='nq48-', dir=self.module.tmpdir)
                files.append(path)
                with os.fdopen(fd, 'w') as handle:
                    handle.write(secret + '\n')
                assignments.append('%s=@%s' % (name, path))
            rc, out = self.run(['--mac', mac, 'set'] + assignments, password=password)
        finally:
            for path in files:
                try:
                    os.unlink(path)
                except OSError:
                    pass
        return self.parse(out, ['set'])

    def firmware(self, mac, path):
        self.run(['--mac', mac, 'firmware', file_argument(path)])


def split_messages(stderr):
    """nq48ctl's lines on standard error: its messages, and its warnings apart."""
    messages, warnings = [], []
    for line in (stderr or '').splitlines():
        line = line.strip()
        if not line:
            continue
        if line.startswith(_MESSAGE_PREFIX):
            line = line[len(_MESSAGE_PREFIX):]
        if line.startswith(_WARNING_PREFIX):
            warnings.append(line[len(_WARNING_PREFIX):])
        else:
            messages.append(line)
    return messages, warnings


def file_argument(path):
    """A file as a command's argument: absolute, so that no name is taken for an option."""
    return os.path.abspath(path)


def check_mac(module, mac):
    """A MAC as nq48ctl prints it (upper case, colons); fails the module otherwise."""
    text = (mac or '').strip().upper().replace('-', ':')
    if not re.match(r'^[0-9A-F]{2}(:[0-9A-F]{2}){5}$', text):
        module.fail_json(msg="mac must be a MAC address such as 02:48:00:00:00:01, not '%s'"
                             % mac)
    return text
