#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Mandoro and starts it: on the desktop's
# display if there is one, otherwise under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DMANDORO_TESTS=OFF -DMANDORO_BENCH=OFF >/dev/null
cmake --build build/release --target mandoro -j "$(nproc)"

if [ -n "${DISPLAY:-}" ]; then
    exec build/release/mandoro
else
    echo "No display found: starting Mandoro under a virtual X server (Xvfb); nothing will be visible."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build/release/mandoro
fi
