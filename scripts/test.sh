#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Mandoro and runs every test twice: in the
# normal build and in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer. The unit tests run with no display; the others
# drive real windows, so they run one at a time on a virtual X server. Then
# fuzzes the picture decoding for a few minutes (FUZZ_SECONDS, default 180).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh
jobs=$(nproc)
# -noreset: each test is a process of its own, and a server that resets when
# one leaves drops the next if it connects during the reset.
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")

echo "== normal build"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$jobs"
# The unit tests first, with no display at all: they must need none.
(cd build/test && env -u DISPLAY -u WAYLAND_DISPLAY ctest -L unit --output-on-failure --timeout 180)
(cd build/test && "${xvfb[@]}" ctest -LE unit --output-on-failure --timeout 180)

echo "== Debian package"
# CI runs on a throwaway machine as root: there the package is installed for
# real; elsewhere it is unpacked into a scratch folder.
package_args=()
[ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ] && package_args=(--system)
scripts/package-check.sh "${package_args[@]}"

echo "== sanitizer build (ASan + UBSan)"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DMANDORO_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd build/asan && env -u DISPLAY -u WAYLAND_DISPLAY ctest -L unit --output-on-failure --timeout 360)
(cd build/asan && "${xvfb[@]}" ctest -LE unit --output-on-failure --timeout 360)

echo "== fuzzing the picture decoding"
scripts/fuzz.sh "${FUZZ_SECONDS:-180}"
