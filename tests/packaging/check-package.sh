#!/usr/bin/env bash
# Checks what the Linux installation puts on a desktop, in a network namespace of its
# own (nq48-netns-run), so the started tool cannot reach a real interface:
#   - `cmake --install` of BUILD into a temporary root: the desktop entry and the
#     AppStream data validate, every icon size and manual page is there;
#   - the Debian package of scripts/package.sh, when one is in PACKAGE_DIR: lintian
#     reports no error, and its files unpacked with dpkg-deb -x start the tool offscreen
#     (it must still run after a few seconds) and run nq48ctl --help and --version;
#   - the Ansible collection built beside it: of the package's version, with its modules,
#     installed by ansible-galaxy and read by ansible-doc.
#
#   check-package.sh BUILD PACKAGE_DIR
set -euo pipefail
build=$1
package_dir=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh --packaging)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/nq48-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
id=com.pluvo_systems.NQ48ConfigTool

root=$work/install
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "AppStream data"
for size in 16 22 24 32 48 64 128 256; do
    [[ -s $root/usr/share/icons/hicolor/${size}x$size/apps/$id.png ]] || fail "icon $size"
done
for file in usr/bin/NQ48ConfigTool usr/bin/nq48ctl usr/share/icons/hicolor/scalable/apps/$id.svg \
    usr/share/man/man1/nq48ctl.1.gz usr/share/man/man1/NQ48ConfigTool.1.gz \
    usr/share/bash-completion/completions/nq48ctl usr/share/doc/nq48configtool/copyright; do
    [[ -e $root/$file ]] || fail "$file is not installed"
done
[[ ! -e $root/usr/bin/nq48-sim ]] || fail "nq48-sim is installed"
echo "install: desktop entry, AppStream data, icons, manual pages and completion present"

shopt -s nullglob
debs=("$package_dir"/nq48configtool_*.deb)
if [[ ${#debs[@]} -eq 0 ]]; then
    echo "no package in $package_dir (scripts/package.sh makes one): package checks skipped"
    exit 0
fi
deb=${debs[0]}
echo "package: $deb"

if command -v lintian >/dev/null; then
    lintian --allow-root --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
    cat "$work/lintian.txt"
    ! grep -q '^E: ' "$work/lintian.txt" || fail "lintian reports errors"
else
    fail "lintian is missing (scripts/install-deps.sh --packaging)"
fi
dpkg-deb -f "$deb" Depends | grep -q 'fonts-vlgothic' || fail "Depends lacks the Japanese font"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt libraries"

unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
# Read whole first: grep -q leaves at its first match, and a program still writing would
# then fail on the closed pipe.
help=$("$unpacked/usr/bin/nq48ctl" --help) || fail "nq48ctl --help of the package ends with an error"
grep -q '^Usage: ' <<<"$help" || fail "nq48ctl --help of the package"
version=$("$unpacked/usr/bin/nq48ctl" --version) || fail "nq48ctl --version ends with an error"
grep -q "^nq48ctl [0-9]" <<<"$version" || fail "nq48ctl --version"

# A user of its own: a throwaway home, settings and runtime folder.
home=$work/home
mkdir -p "$home/config" "$home/tmp"
mkdir -m 700 "$home/run"
# A tool built with the first-paint hook ends by itself once its window is painted and
# reports it; without the hook, still running after the timeout counts as started.
painted=$work/painted.txt
hook=0
grep -q NQ48_EXIT_AFTER_FIRST_PAINT "$unpacked/usr/bin/NQ48ConfigTool" && hook=1
status=0
env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
    TMPDIR="$home/tmp" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    NQ48_EXIT_AFTER_FIRST_PAINT="$painted" \
    timeout $((hook ? 20 : 5)) "$unpacked/usr/bin/NQ48ConfigTool" >"$work/tool.txt" 2>&1 || status=$?
cat "$work/tool.txt"
if [[ $hook == 1 ]]; then
    [[ $status == 0 && -s $painted ]] || fail "the packaged tool painted no window (status $status)"
    echo "package: the main window was painted ($(grep '^font ' "$painted"))"
else
    [[ $status == 124 ]] || fail "the packaged tool ended by itself with status $status"
fi
echo "package: lintian without errors, nq48ctl runs, the tool starts offscreen"

deb_version=$(dpkg-deb -f "$deb" Version)
collection=$package_dir/pluvo_systems-nq48-$deb_version.tar.gz
[[ -s $collection ]] || fail "no Ansible collection of version $deb_version beside the package"
listing=$(tar -tzf "$collection") || fail "$collection is no tarball"
for module in nq48_info nq48_settings nq48_firmware nq48_inventory; do
    grep -qx "plugins/modules/$module.py" <<<"$listing" || fail "the collection lacks $module"
done
HOME=$home ANSIBLE_LOCAL_TEMP=$home/tmp ansible-galaxy collection install "$collection" \
    -p "$work/collections" >/dev/null || fail "ansible-galaxy cannot install $collection"
doc=$(HOME=$home ANSIBLE_LOCAL_TEMP=$home/tmp ANSIBLE_COLLECTIONS_PATH=$work/collections \
    ansible-doc pluvo_systems.nq48.nq48_settings) || fail "ansible-doc of the installed collection"
grep -q 'nq48ctl' <<<"$doc" || fail "ansible-doc of the installed collection"
echo "package: the Ansible collection $deb_version installs and documents its modules"
