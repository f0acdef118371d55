#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures from outside what Mandoro costs when nothing happens and while it
# auto-rotates: starts the built program on a virtual X server of its own,
# under a window manager as on a desktop (without one, GTK asks the server
# for the missing manager at every repaint, which no user's desktop costs;
# the end-to-end scenarios' set-up, tests/e2e/lib.sh), closes the splash,
# lets it settle, then reads the kernel's counters of the
# process over a quiet spell and over a spell of auto-rotation (started
# through the Animate menu with the keyboard, as a user would).
#
#   scripts/measure-idle.sh [binary] [seconds]
#
# Figures: wake-ups (voluntary context switches) per second of the main thread
# and of all threads, CPU time as a share of one core, from /proc/<pid>/stat
# (clock ticks) and from /proc/<pid>/task/*/schedstat (nanoseconds), and the
# resident memory. Other work on the machine shows in the figures: run it on a
# quiet machine and compare runs made under the same conditions.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/release/mandoro}
seconds=${2:-20}
settle=3

[ -x "$binary" ] || {
    echo "no program at $binary: build it first (see README)" >&2
    exit 1
}

export MANDORO_BIN
MANDORO_BIN=$(realpath "$binary")
# compare-rotation.sh runs two at once.
export E2E_OUT=${E2E_OUT:-${TMPDIR:-/tmp}/mandoro-measure-idle.$$}
# The end-to-end scenarios' set-up: the server, the window manager, the
# program and its splash.
source tests/e2e/lib.sh
start_main
app=$E2E_APP_PID
work="$E2E_TMP"
# The window manager gives the new window the keyboard; the pointer rests
# over it, on the free end of the menu bar, away from the pictures and the
# sliders. (With the pointer over the Rotation slider, GTK also works out at
# every step which part of the slider is under it, which costs more.)
mouse_to "$MAIN" 400 12
sleep "$settle"

hz=$(getconf CLK_TCK)

# One line per thread: id, voluntary switches, CPU nanoseconds; then the
# process's CPU ticks (which keep the time of threads that have ended) and its
# resident kilobytes.
sample() {
    local task
    for task in /proc/"$app"/task/*; do
        echo "thread ${task##*/} $(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status") $(cut -d' ' -f1 "$task/schedstat")"
    done
    # utime and stime are fields 14 and 15; the name in field 2 has no spaces.
    echo "process $(awk '{print $14 + $15}' "/proc/$app/stat") $(awk '/^VmRSS/ {print $2}' "/proc/$app/status")"
}

measure() { # label
    sample >"$work/a"
    sleep "$seconds"
    sample >"$work/b"
    # Threads count only when they lived through the whole spell.
    awk -v label="$1" -v s="$seconds" -v hz="$hz" -v main="$app" '
        FNR == NR { if ($1 == "thread") { sw[$2] = $3; ns[$2] = $4 } else ticks = $2; next }
        $1 == "thread" && ($2 in sw) {
            d = $3 - sw[$2]; all += d; if ($2 == main) m = d; cpu += $4 - ns[$2]
        }
        $1 == "process" { t = $2 - ticks; rss = $3 }
        END {
            printf "%-14s wake-ups/s: main thread %6.2f, all threads %6.2f | CPU: %6.3f %% (ticks), %6.3f %% (schedstat) | RSS %d MB\n",
                label, m / s, all / s, 100 * t / hz / s, 100 * cpu / 1e9 / s, rss / 1024
            print cpu > "'"$work/ns"'"
        }' "$work/a" "$work/b"
    LAST_NS=$(cat "$work/ns")
}

echo "Mandoro $binary, ${seconds} s per spell, DISPLAY $DISPLAY"
measure idle

# Animate is the fourth menu: F10 opens the menu bar on its first menu.
xdotool key F10 Right Right Right Down Return
sleep 1
measure auto-rotation
steps=$((seconds * 1000 / 60))
awk -v ns="$LAST_NS" -v n="$steps" \
    'BEGIN { printf "auto-rotation  our CPU per step (at 60 ms a step): %.2f ms\n", ns / 1e6 / n }'

# Stop it again (the same command toggles) and check that it falls asleep.
xdotool key F10 Right Right Right Down Return
sleep 1
measure "idle again"
# Nothing went wrong: no screenshot was kept.
rmdir "$E2E_OUT" 2>/dev/null || true
