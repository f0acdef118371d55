#!/usr/bin/env bash
# Takes the README's screenshot: starts Mandoro on a virtual X server, closes
# the splash, draws a few strokes with the mouse and saves the main window as
# docs/screenshot.png. Run after scripts/run.sh has built the program once (or
# give the binary as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/release/mandoro}
out=${2:-docs/screenshot.png}
mkdir -p "$(dirname "$out")"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 1
"$binary" &
app=$!

window_named() {
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    echo "no window named $1" >&2
    exit 1
}

# The splash's Close button sits at (144, 168), 56 x 24, in the splash.
splash=$(window_named Mandoro)
eval "$(xdotool getwindowgeometry --shell "$splash")"
xdotool mousemove $((X + 172)) $((Y + 180)) click 1
sleep 1

main=$(window_named Mandoro)
eval "$(xdotool getwindowgeometry --shell "$main")"
# The canvas is the first of the two 300 x 300 pictures, right of the controls.
canvas_x=$((X + WIDTH - 604))
canvas_y=$((Y + HEIGHT - 302))
cx=$((canvas_x + 150))
cy=$((canvas_y + 150))

stroke() { # a polyline of points relative to the canvas centre
    xdotool mousemove $((cx + $1)) $((cy + $2)) mousedown 1
    shift 2
    while [ $# -ge 2 ]; do
        xdotool mousemove $((cx + $1)) $((cy + $2))
        sleep 0.02
        shift 2
    done
    xdotool mouseup 1
}
# Swatches of the colour grid, by row and column (29 x 23 cells, 1 apart),
# found from the grid's bottom left corner.
swatch() {
    xdotool mousemove $((X + 8 + ($2 - 1) * 30 + 14)) $((Y + HEIGHT - 7 - (4 - $1) * 24 - 12)) click 1
    sleep 0.1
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
sleep 0.5
import -window "$main" "$out"
echo "saved $out"
