#!/usr/bin/env bash
# The collection pluvo_systems.nq48 run by ansible-playbook (connection: local) in the
# lab's PC namespace against nq48-sim in its device namespace (unit1 with the blank search
# password, unit2 and unit3, which refuses firmware, with the vault's): lab.yml asserts each
# module's results; here the diff output is checked, and that no password reached the
# Ansible output, its log or nq48ctl's command line, and that no password file is left.
#
#   nq48-ansible-lab.sh --ctl NQ48CTL --sim NQ48SIM --collections DIR
#
# DIR holds ansible_collections/. Run inside tests/netns/nq48-netns-run --lab only.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
ctl='' sim='' collections=''
while [[ $# -gt 0 ]]; do
    case $1 in
        --ctl) ctl=$2; shift 2 ;;
        --sim) sim=$2; shift 2 ;;
        --collections) collections=$2; shift 2 ;;
        *) echo "usage: $0 --ctl NQ48CTL --sim NQ48SIM --collections DIR" >&2; exit 2 ;;
    esac
done
[[ -x $ctl && -x $sim && -d $collections/ansible_collections ]] ||
    { echo "$0: --ctl, --sim and --collections are needed" >&2; exit 2; }
ctl=$(realpath "$ctl") sim=$(realpath "$sim") collections=$(realpath "$collections")
if [[ -z ${NQ48_NETNS_DEV:-} ]]; then
    echo "$0: needs the pc/device namespaces of nq48-netns-run --lab; skipped" >&2
    exit 77
fi
if ! command -v ansible-playbook >/dev/null; then
    echo "$0: ansible-playbook is missing (scripts/install-deps.sh installs ansible-core); skipped" >&2
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/nq48-ansible-XXXXXX")
sim_pid=
cleanup() {
    [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Passwords of this run only, so that finding one anywhere is a leak.
secret() { tr -dc 'A-Za-z0-9' </dev/urandom | head -c 8; }
site_password=$(secret)
new_password=$(secret)
wrong_password=$(secret)
vault_password=$(secret)$(secret)

unit1=02:48:00:00:00:01
unit2=02:48:00:00:00:02
unit3=02:48:00:00:00:03
for address in 10.48.0.3 10.48.0.4; do
    ip -n "$NQ48_NETNS_DEV" addr add "$address/24" dev "$NQ48_DEV_IF" || exit 1
done
ip netns exec "$NQ48_NETNS_DEV" "$sim" --log "$work/sim-log.jsonl" \
    --device "mac=$unit1,ip=10.48.0.2" \
    --device "mac=$unit2,ip=10.48.0.3,fw=1.20,password=$site_password" \
    --device "mac=$unit3,ip=10.48.0.4,fw=1.10,password=$site_password,nofirmware" \
    >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 100); do
    grep -q READY "$work/sim.out" && break
    sleep 0.05
done
grep -q READY "$work/sim.out" || { echo "nq48-sim did not start:" >&2; cat "$work/sim.err" >&2; exit 1; }

# nq48ctl on the PATH, as the package installs it, through a wrapper that keeps every
# command line it is given.
mkdir -p "$work/bin" "$work/fake"
cat >"$work/bin/nq48ctl" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$*" >>"$work/argv.log"
exec "$ctl" "\$@"
SCRIPT
cat >"$work/fake/nq48ctl-0.9" <<'SCRIPT'
#!/bin/sh
echo "nq48ctl 0.9.0"
SCRIPT
cat >"$work/fake/nq48ctl-noinventory" <<'SCRIPT'
#!/bin/sh
case $1 in
    --version) echo "nq48ctl 1.0.0" ;;
    *) printf 'Commands:\n  search  list the units\n  show  the settings\n  --json\n' ;;
esac
SCRIPT
chmod 755 "$work/bin/nq48ctl" "$work/fake/"*
printf 'NQ48\x5a' >"$work/nq48_tiny.bin"

(umask 077 && printf '%s\n' "$site_password" >"$work/site-password")
printf '%s\n' "$vault_password" >"$work/vault-password"
cat >"$work/vault.yml" <<VARS
site_password: "$site_password"
new_password: "$new_password"
wrong_password: "$wrong_password"
VARS

export PATH="$work/bin:$PATH"
export ANSIBLE_COLLECTIONS_PATH="$collections"
export ANSIBLE_LOG_PATH="$work/ansible.log"
export ANSIBLE_LOCAL_TEMP="$work/ansible-local" ANSIBLE_REMOTE_TEMP="$work/ansible-remote"
export ANSIBLE_NOCOLOR=1 ANSIBLE_FORCE_COLOR=0 ANSIBLE_RETRY_FILES_ENABLED=0
export ANSIBLE_NO_TARGET_SYSLOG=1 ANSIBLE_LOCALHOST_WARNING=0 ANSIBLE_INVENTORY_UNPARSED_WARNING=0
export ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 PYTHONDONTWRITEBYTECODE=1

ansible-vault encrypt --vault-password-file "$work/vault-password" "$work/vault.yml" \
    >/dev/null || exit 1
grep -q "$site_password" "$work/vault.yml" && fail "the vault file holds a password in clear"

start=$(date +%s)
ansible-playbook -vvv --diff -i localhost, "$here/lab.yml" \
    --vault-password-file "$work/vault-password" \
    -e "vault_file=$work/vault.yml sim_log=$work/sim-log.jsonl pc_interface=$NQ48_PC_IF" \
    -e "unit1=$unit1 unit2=$unit2 unit3=$unit3 absent=02:48:00:00:00:09 image=$work/nq48_tiny.bin" \
    -e "inventory_file=$work/site.json fake_dir=$work/fake site_password_file=$work/site-password" \
    >"$work/output.txt" 2>&1
status=$?
echo "ansible-playbook: exit status $status, $(($(date +%s) - start)) s"
if [[ $status != 0 ]]; then
    fail "ansible-playbook ended with status $status"
    grep -E -A25 '^(fatal|failed):|FAILED!|ERROR!' "$work/output.txt" | head -150 >&2
fi
grep -E '^(ok|changed|skipping|failed|fatal): ' "$work/output.txt" | cut -c1-110

# --diff shows the field before and after; a password only as hidden and changed.
if ! grep -Eq '^-[[:space:]]+"localPort": 4001,?$' "$work/output.txt" ||
    ! grep -Eq '^\+[[:space:]]+"localPort": 4002,?$' "$work/output.txt"; then
    fail "the check mode diff does not show localPort 4001 -> 4002"
fi
grep -Eq '^\+[[:space:]]+"searchPassword": "\(changed\)",?$' "$work/output.txt" ||
    fail "the diff does not show the search password as changed"

# No password anywhere it could be read: the output (at -vvv), Ansible's log, nq48ctl's
# command lines and journal, and no password file left behind.
[[ -s $work/ansible.log && -s $work/argv.log ]] || fail "the Ansible log or nq48ctl's command lines are missing"
grep -q -- '--mac 02:48:00:00:00:01 set ' "$work/argv.log" || fail "nq48ctl set was never run"
for name in site_password new_password wrong_password vault_password; do
    for file in output.txt ansible.log argv.log; do
        grep -qF -- "${!name}" "$work/$file" && fail "$name is in $file"
    done
    grep -rqF -- "${!name}" "${XDG_DATA_HOME:-$HOME/.local/share}" 2>/dev/null && fail "$name is in nq48ctl's journal"
done
left=$(find "$work/ansible-remote" "$work/ansible-local" -name 'nq48-*' 2>/dev/null)
[[ -z $left ]] || fail "password files left behind: $left"

if [[ $failures != 0 ]]; then
    echo "$failures check(s) failed; the output:" >&2
    tail -n 80 "$work/output.txt" >&2
    exit 1
fi
echo "all checks passed"
