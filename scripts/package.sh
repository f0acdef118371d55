#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Mandoro's Debian package, build/package/mandoro_<version>_<arch>.deb,
# with CPack; its dependencies are worked out from the program by
# dpkg-shlibdeps. With --install it then installs the package with apt-get
# (as root or through sudo), which brings in the libraries it needs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=build/package
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# Debian's hardening flags, all of them, as a Debian build of the package would use.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Passed as settings rather than through the environment, which CMake reads
# only when it first configures a build folder.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DMANDORO_TESTS=OFF -DMANDORO_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/mandoro_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/mandoro_*.deb)
echo "built $deb"

if [ "${1:-}" = "--install" ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "./$deb"
fi
