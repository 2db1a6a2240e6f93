# Sourced by the build scripts: how the build folders are configured.
# shellcheck shell=bash
nq48_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Every build goes through ccache when it is installed (scripts/install-deps.sh installs
# it); the cache lives outside the checkout (ccache's own default, or CCACHE_DIR), and paths
# inside the checkout are hashed relative to it, so a fresh clone elsewhere finds the
# objects of the last one.
nq48_launcher=()
if command -v ccache >/dev/null; then
    nq48_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$nq48_root}
fi

# Configures BUILD as the plain build: RelWithDebInfo with the hardening flags of Debian's
# own packages, so the Debian package and the plain suite come from one build.
#   nq48_configure_plain BUILD [CMAKE OPTIONS...]
nq48_configure_plain() {
    local build=$1
    shift
    local -x DEB_BUILD_MAINT_OPTIONS=hardening=+all
    local cxxflags ldflags
    cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    ldflags=$(dpkg-buildflags --get LDFLAGS)
    cmake -S "$nq48_root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${nq48_launcher[@]}" \
        -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@" >/dev/null
}
