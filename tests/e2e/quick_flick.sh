#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A flick as a quick hand begins one: the press and the first move leave at
# once, then the button rests. The segment shows in both pictures while the
# button is still down, with no further move or release to bring it; drawn
# on the canvas, and on the kaleidoscope.
source "$(dirname "$0")/lib.sh"

# A point of a picture, from its centre, at a radius and an angle (degrees,
# clockwise from the right, so 270 is straight up): sets PX, PY.
polar() {
    read -r PX PY < <(awk -v r="$1" -v a="$2" -v c=$((PICTURE_SIZE / 2)) \
        'BEGIN { t = a * atan2(0, -1) / 180; printf "%d %d\n", c + r * cos(t), c + r * sin(t) }')
}

# The most ink a dot at the press leaves in a picture, in pixels: in the
# kaleidoscope one for each of the 16 slices. A segment leaves far more.
DOT_INK=(60 1000)
# Long enough for the toolkit's next frames, well short of a held button.
SHOWN_WITHIN=1

# ink_beyond_dot <picture x> <index into DOT_INK>
ink_beyond_dot() {
    (($(count_colour "$MAIN" "$1" "$CANVAS_Y" "$PICTURE_SIZE" "$PICTURE_SIZE" "$PEN_RED" 12) > \
        DOT_INK[$2]))
}

ink_at() {
    has_colour "$MAIN" $(($1 - 1)) $(($2 - 1)) 3 3 "$PEN_RED" 12
}

# flick <picture x> <from radius> <from angle> <to radius> <to angle>: the
# press and the move in one go; the button stays down.
flick() {
    local x0=$1
    polar "$2" "$3"
    mouse_to "$MAIN" $((x0 + PX)) $((CANVAS_Y + PY))
    polar "$4" "$5"
    FLICK_X=$((x0 + PX)) FLICK_Y=$((CANVAS_Y + PY))
    xdotool mousedown 1 mousemove $((WX + FLICK_X)) $((WY + FLICK_Y))
}

# expect_held_segment <what>: the end of the flick shows ink, and both
# pictures more ink than a dot, while the button is still held.
expect_held_segment() {
    wait_until "$SHOWN_WITHIN" ink_at "$FLICK_X" "$FLICK_Y" ||
        fail "$1: with the button held, no ink where the move went; #$(pixel "$MAIN" "$FLICK_X" \
            "$FLICK_Y") there"
    wait_until "$SHOWN_WITHIN" ink_beyond_dot "$CANVAS_X" 0 ||
        fail "$1: with the button held, the canvas shows no more than a dot"
    wait_until "$SHOWN_WITHIN" ink_beyond_dot "$SCOPE_X" 1 ||
        fail "$1: with the button held, the kaleidoscope shows no more than a dot"
}

start_main

log "flicked on the canvas, inside the wedge, then held"
flick "$CANVAS_X" 50 280 130 285
expect_held_segment "flicked on the canvas"
xdotool mouseup 1

key ctrl+n
answer_discard_yes
wait_until "$E2E_TIMEOUT" canvas_lacks "$PEN_RED" || fail "New left ink on the canvas"

log "flicked on the kaleidoscope, then held"
flick "$SCOPE_X" 80 100 120 130
expect_held_segment "flicked on the kaleidoscope"
xdotool mouseup 1
log "passed"
