#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's screenshot: starts Mandoro on a virtual X server of its
# own, closes the splash, draws a few strokes with the mouse and saves the
# main window as docs/screenshot.png. Run after scripts/run.sh has built the
# program once (or give the binary as the first argument).
cd "$(dirname "$0")/.."
export MANDORO_BIN
MANDORO_BIN=$(realpath "${1:-build/release/mandoro}")
out=$(realpath -m "${2:-docs/screenshot.png}")
mkdir -p "$(dirname "$out")"
E2E_OUT=$(mktemp -d)
source tests/e2e/lib.sh

start_main
# Strokes given as polylines of points relative to the canvas's centre.
centre_x=$((CANVAS_X + PICTURE_SIZE / 2))
centre_y=$((CANVAS_Y + PICTURE_SIZE / 2))
stroke() {
    local moves=()
    press_at "$MAIN" $((centre_x + $1)) $((centre_y + $2))
    shift 2
    while (($# >= 2)); do
        moves+=(mousemove --sync $((WX + centre_x + $1)) $((WY + centre_y + $2)))
        shift 2
    done
    xdotool "${moves[@]}" mouseup 1
}
# A swatch of the colour grid, by row and column counted from 1.
swatch() {
    click "$MAIN" $((SWATCH_X0 + ($2 - 1) * SWATCH_DX)) $((SWATCH_Y0 + ($1 - 1) * SWATCH_DY))
}
stroke 5 -130 20 -100 10 -70 30 -40 15 -10
swatch 1 5
stroke 40 -125 25 -95 45 -60 30 -30
swatch 2 4
stroke 10 -50 35 -55 50 -80
stroke 8 -140 50 -135 55 -110
swatch 4 4
stroke 12 -118 22 -112 18 -85
swatch 1 2
stroke 20 -30 40 -20 30 -5
# The kaleidoscope shows the last stroke once it has been rebuilt; the
# picture is taken once two looks in a row agree.
wait_still 10 "$out" grab "$MAIN" 0 0 "$WW" "$WH" || fail "the window never settled"
rm -rf "$E2E_OUT"
echo "saved $out"
