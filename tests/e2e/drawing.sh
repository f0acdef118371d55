#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drawing as a quick hand does it: taps close together in quick succession,
# which the desktop takes for double and triple clicks, each leave a dot;
# strokes whose move and release come all at once end where the button came
# up; and File > New after strokes all over the canvas leaves no trace of
# them on screen. The title marks the drawing while it has unsaved strokes.
source "$(dirname "$0")/lib.sh"

# A point of the canvas, from its centre, at a radius and an angle (degrees,
# clockwise from the right, so 270 is straight up): sets PX, PY.
polar() {
    read -r PX PY < <(awk -v r="$1" -v a="$2" -v c=$((PICTURE_SIZE / 2)) \
        'BEGIN { t = a * atan2(0, -1) / 180; printf "%d %d\n", c + r * cos(t), c + r * sin(t) }')
}

# The pixel up and left of a dot's centre lies wholly inside a dot of the
# starting pen width (4): red when the dot is there, and no other dot three
# pixels away reaches it.
expect_dot() {
    expect_pixel "$MAIN" $((CANVAS_X + $1 - 1)) $((CANVAS_Y + $2 - 1)) "$PEN_RED" 8 "$3"
}

# Away from the pictures, on the free end of the menu bar, so that the
# pointer is in no grab of the canvas.
pointer_aside() {
    mouse_to "$MAIN" 400 12
}

start_main
wait_window "Untitled — Mandoro" NORMAL >/dev/null
clean="$E2E_TMP/clean-canvas.png"
pointer_aside
grab "$MAIN" $CANVAS_X $CANVAS_Y $PICTURE_SIZE $PICTURE_SIZE "$clean" ||
    fail "could not read the canvas off the screen"

log "six taps 3 px apart, 0.15 s apart"
window_geometry "$MAIN"
taps=()
for i in 0 1 2 3 4 5; do
    taps+=(mousemove $((WX + CANVAS_X + 160 + 3 * i)) $((WY + CANVAS_Y + 70)) click 1 sleep 0.15)
done
xdotool "${taps[@]}"
for i in 0 1 2 3 4 5; do
    expect_dot $((160 + 3 * i)) 70 "tap $((i + 1)) of six"
done

log "strokes whose move and release come at once"
# Radial strokes inside the wedge; their presses lie far enough apart for
# the desktop to see no double click.
for i in 0 1 2 3 4 5 6 7; do
    angle=$((273 + 2 * i))
    polar $((30 + 8 * i)) "$angle"
    ax=$PX ay=$PY
    polar 120 "$angle"
    xdotool mousemove $((WX + CANVAS_X + ax)) $((WY + CANVAS_Y + ay)) mousedown 1 \
        mousemove $((WX + CANVAS_X + PX)) $((WY + CANVAS_Y + PY)) mouseup 1
    expect_dot "$PX" "$PY" "the end of quick stroke $((i + 1))"
done

log "strokes all over the canvas, then File > New"
for y in 20 80 140 200 260; do
    drag "$MAIN" $((CANVAS_X + 10)) $((CANVAS_Y + y)) $((CANVAS_X + 290)) $((CANVAS_Y + y + 20))
done
drag "$MAIN" $((CANVAS_X + 30)) $((CANVAS_Y + 270)) $((CANVAS_X + 270)) $((CANVAS_Y + 30))
# Where the first of them crosses the wedge.
expect_pixel "$MAIN" $((CANVAS_X + 165)) $((CANVAS_Y + 31)) "$PEN_RED" 8 "the first stroke"
wait_window "\\*Untitled — Mandoro" NORMAL >/dev/null
key ctrl+n
answer_discard_yes
wait_window "Untitled — Mandoro" NORMAL >/dev/null
pointer_aside
wait_until "$E2E_TIMEOUT" region_same_as "$clean" "$MAIN" $CANVAS_X $CANVAS_Y $PICTURE_SIZE \
    $PICTURE_SIZE || {
    grab "$MAIN" $CANVAS_X $CANVAS_Y $PICTURE_SIZE $PICTURE_SIZE "$E2E_OUT/canvas-after-new.png"
    fail "after New the canvas shows $(compare -metric AE "$clean" "$E2E_OUT/canvas-after-new.png" \
        null: 2>&1 || true) pixels that differ from a clean canvas (kept in canvas-after-new.png)"
}
log "passed"
