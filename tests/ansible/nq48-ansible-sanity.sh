#!/usr/bin/env bash
# Sanity of the collection pluvo_systems.nq48 without a network: the tests of
# ansible-test sanity that need no Python packages from PyPI, and in place of those that
# do (ansible-doc, import, pep8, pylint, validate-modules, yamllint, runtime-metadata):
# ansible-doc on each module, an import of each, pyflakes and pycodestyle, the YAML files
# parsed, each module's argument_spec against its documented options, and
# ansible-galaxy collection build.
#
#   nq48-ansible-sanity.sh --collections DIR --version VERSION
# DIR holds ansible_collections/; VERSION is the project's, which the collection's must be.
set -uo pipefail

collections='' project_version=''
while [[ $# -gt 0 ]]; do
    case $1 in
        --collections) collections=$(realpath "$2"); shift 2 ;;
        --version) project_version=$2; shift 2 ;;
        *) break ;;
    esac
done
[[ -d $collections/ansible_collections/pluvo_systems/nq48 && -n $project_version ]] ||
    { echo "usage: $0 --collections DIR --version VERSION" >&2; exit 2; }
for tool in ansible-test ansible-doc ansible-galaxy pyflakes3 pycodestyle; do
    if ! command -v "$tool" >/dev/null; then
        echo "$0: $tool is missing (scripts/install-deps.sh installs it); skipped" >&2
        exit 77
    fi
done

# ansible-test writes its results into the collection: it works on a copy.
work=$(mktemp -d "${TMPDIR:-/tmp}/nq48-ansible-sanity-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ansible_collections/pluvo_systems"
cp -r "$collections/ansible_collections/pluvo_systems/nq48" "$work/ansible_collections/pluvo_systems/"
collection=$work/ansible_collections/pluvo_systems/nq48
find "$collection" -name __pycache__ -prune -exec rm -rf {} +
export HOME=$work/home ANSIBLE_COLLECTIONS_PATH=$work ANSIBLE_NOCOLOR=1
export ANSIBLE_LOCAL_TEMP=$work/ansible-local PYTHONDONTWRITEBYTECODE=1
mkdir -p "$HOME"

failures=0
check() {
    local name=$1
    shift
    local out
    if out=$("$@" 2>&1); then
        echo "ok: $name"
    else
        echo "FAIL: $name" >&2
        printf '%s\n' "$out" | grep -v 'Using locale' | tail -n 40 >&2
        failures=$((failures + 1))
    fi
}

# Debian's Python, whose packages ansible-core is installed for.
python=/usr/bin/python3
version=$($python -c 'import sys; print("%d.%d" % sys.version_info[:2])')
cd "$collection" || exit 1
check "ansible-test sanity (offline tests)" \
    ansible-test sanity --python "$version" --color no \
        --skip-test ansible-doc --skip-test import --skip-test pep8 --skip-test pylint \
        --skip-test validate-modules --skip-test yamllint --skip-test runtime-metadata
rm -rf "$collection/tests/output"
cd "$work" || exit 1

modules=()
for file in "$collection"/plugins/modules/*.py; do
    modules+=("$(basename "$file" .py)")
done
[[ ${#modules[@]} == 4 ]] || { echo "FAIL: expected 4 modules, found ${modules[*]}" >&2; failures=$((failures + 1)); }
for module in "${modules[@]}"; do
    check "ansible-doc $module" sh -c \
        "ansible-doc --json pluvo_systems.nq48.$module | $python -c 'import json, sys; d = json.load(sys.stdin); assert d, \"empty\"'"
    check "import $module" env PYTHONPATH="$work" \
        $python -c "import ansible_collections.pluvo_systems.nq48.plugins.modules.$module"
done
python_files=$(find "$collection/plugins" -name '*.py' | sort)
# shellcheck disable=SC2086
check "py_compile" $python -m py_compile $python_files
# shellcheck disable=SC2086
check "pyflakes" pyflakes3 $python_files
# ansible-test's own pep8 settings: lines up to 160, its list of ignored checks (imports
# after DOCUMENTATION, ...).
ignored=$(paste -sd, "$($python -c 'import ansible_test, os; print(os.path.dirname(ansible_test.__file__))')/_util/controller/sanity/pep8/current-ignore.txt")
# shellcheck disable=SC2086
check "pycodestyle" pycodestyle --max-line-length 160 --ignore "$ignored" $python_files
mapfile -t examples < <(find "$collection/examples" -name '*.yml')
check "YAML files" $python -c '
import sys, yaml
for path in sys.argv[1:]:
    with open(path) as f:
        yaml.safe_load(f)
' "$collection/galaxy.yml" "$collection/meta/runtime.yml" "${examples[@]}"

# What validate-modules would catch first: an option in the code and not in the
# documentation, or the other way round, or with another type, default or choices.
check "argument_spec matches DOCUMENTATION" env PYTHONPATH="$work" $python - "${modules[@]}" <<'PYTHON'
import importlib
import sys

import yaml
from ansible.module_utils import basic
from ansible.utils.plugin_docs import add_fragments
from ansible.plugins.loader import fragment_loader

class Captured(Exception):
    pass

def capture(self, argument_spec, **kwargs):
    raise Captured(argument_spec)

basic.AnsibleModule.__init__ = capture
problems = []
for name in sys.argv[1:]:
    module = importlib.import_module('ansible_collections.pluvo_systems.nq48.plugins.modules.' + name)
    doc = yaml.safe_load(module.DOCUMENTATION)
    add_fragments(doc, module.__file__, fragment_loader=fragment_loader)
    for part in ('EXAMPLES', 'RETURN'):
        yaml.safe_load(getattr(module, part))
    try:
        module.main()
    except Captured as captured:
        spec = captured.args[0]
    documented = doc.get('options', {})
    for option in sorted(set(spec) | set(documented)):
        code, text = spec.get(option), documented.get(option)
        if code is None or text is None:
            problems.append('%s: %s is %s' % (name, option, 'undocumented' if text is None else 'documented only'))
            continue
        for key, fallback in (('type', 'str'), ('default', None), ('choices', None),
                              ('required', False), ('elements', None)):
            if code.get(key, fallback) != text.get(key, fallback):
                problems.append('%s: %s has %s %r in the code, %r in the documentation'
                                % (name, option, key, code.get(key, fallback), text.get(key, fallback)))
        if code.get('no_log') and 'never shown' not in ' '.join(text.get('description', [])):
            problems.append('%s: %s is no_log but its documentation does not say so' % (name, option))
print('\n'.join(problems))
sys.exit(1 if problems else 0)
PYTHON

check "galaxy.yml of version $project_version" grep -qx "version: $project_version" "$collection/galaxy.yml"
check "ansible-galaxy collection build" \
    ansible-galaxy collection build "$collection" --output-path "$work/built"
# Read whole first: grep -q leaves at its first match, which fails tar on the pipe.
listing=$(tar -tzf "$work/built"/pluvo_systems-nq48-*.tar.gz 2>/dev/null)
if ! grep -qx 'plugins/modules/nq48_settings.py' <<<"$listing"; then
    echo "FAIL: the built collection lacks its modules" >&2
    failures=$((failures + 1))
fi

[[ $failures == 0 ]] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all checks passed"
