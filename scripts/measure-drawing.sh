#!/usr/bin/env bash
# Measures from outside how closely the screen follows drawing: starts the
# built program on a virtual X server of its own under a window manager (the
# end-to-end scenarios' set-up, tests/e2e/lib.sh), closes the splash, then
# has mandoro-drawing-probe (tools/drawing_probe.cpp) draw in the canvas's
# wedge through the X server's test extension while it reads the canvas and
# the kaleidoscope back from the screen:
#
# - latency: single moves from a settled screen; the time from each move until
#   the canvas and until the kaleidoscope show it (median of the moves);
# - stream: a move every few milliseconds (8 by default, a 125 Hz mouse) for
#   a few seconds; how many times a second each view changes on screen, and
#   the CPU time the program used meanwhile (all its threads, from
#   /proc/<pid>/task/*/schedstat), as a share of one core.
#
#   scripts/measure-drawing.sh [binary] [moves] [seconds] [ms between moves]
#
# The probe is built beside the binary (target mandoro-drawing-probe) unless
# MANDORO_PROBE names one. Other work on the machine shows in the figures, and
# the probe's own reading of the screen costs the X server time: compare runs
# made under the same conditions.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/release/mandoro}
moves=${2:-30}
seconds=${3:-3}
interval=${4:-8}

[ -x "$binary" ] || {
    echo "no program at $binary: build it first (see README)" >&2
    exit 1
}
probe=${MANDORO_PROBE:-$(dirname "$binary")/mandoro-drawing-probe}
if [ -z "${MANDORO_PROBE:-}" ]; then
    cmake --build "$(dirname "$binary")" --target mandoro-drawing-probe >/dev/null
fi
[ -x "$probe" ] || {
    echo "no probe at $probe" >&2
    exit 1
}
probe=$(realpath "$probe")

export MANDORO_BIN
MANDORO_BIN=$(realpath "$binary")
export E2E_OUT=${E2E_OUT:-${TMPDIR:-/tmp}/mandoro-measure-drawing}
source tests/e2e/lib.sh

# CPU nanoseconds of all the program's threads so far.
cpu_ns() {
    cat /proc/"$E2E_APP_PID"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'
}

start_main
window_geometry "$MAIN"
x=$((WX + CANVAS_X)) y=$((WY + CANVAS_Y))
echo "Mandoro $binary, DISPLAY $DISPLAY"
"$probe" latency "$x" "$y" "$moves"
# The stream draws from where the latency path started; a fresh drawing.
key ctrl+n
answer_discard_yes
before=$(cpu_ns)
start=$(date +%s%N)
"$probe" stream "$x" "$y" "$seconds" "$interval"
after=$(cpu_ns)
end=$(date +%s%N)
awk -v ns=$((after - before)) -v wall=$((end - start)) \
    'BEGIN { printf "CPU while drawing: %.1f %% of one core\n", 100 * ns / wall }'
