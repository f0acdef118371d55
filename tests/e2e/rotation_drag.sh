#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Rotation slider dragged with the mouse, a little at a time with the
# button held, as a user does: its knob stays under the pointer all the way
# (it does not stick to the marks under the trough), and past either end of
# the trough the label shows what the End and Home keys give, 360 and 0.
# The same after a press held still on the knob before the drag, as many
# people do, and the wedge turns with the knob on the way.
source "$(dirname "$0")/lib.sh"

# A row of the slider that crosses the knob's round head above the trough
# and the focus outline around it: there only the knob differs from the
# window's background.
KNOB_ROW=$((ROTATION_SLIDER[1] + 9))
# The trough's middle row, where the pointer holds the knob.
TROUGH_ROW=$((ROTATION_SLIDER[1] + 16))
BACKGROUND=f6f5f4
STEP=2
PAST_END=20

# Prints the column of the knob's middle in the main window: the middle of
# the longest run of pixels on KNOB_ROW that are not the background. Read
# straight from the screen, at the window's place found at the start.
knob_x() {
    import -display "$DISPLAY" -window root -depth 8 \
        -crop "${ROTATION_SLIDER[2]}x1+$((WX + ROTATION_SLIDER[0]))+$((WY + KNOB_ROW))" txt:- 2>/dev/null |
        awk -v bg="#${BACKGROUND^^}" -v x0="${ROTATION_SLIDER[0]}" '
        NR > 1 {
            split($1, at, ",")
            if ($3 == bg) { run = 0; next }
            if (run == 0) from = at[1]
            if (++run > longest) { longest = run; first = from; last = at[1] }
        }
        END { if (!longest) exit 1; print x0 + int((first + last) / 2) }'
}

knob_near() {
    local x d
    x=$(knob_x) || return 1
    d=$((x - $1))
    ((d >= -1 && d <= 1))
}

knob_left() {
    ! knob_near "$1"
}

# drag_knob_to <from> <to> <step>: moves the held pointer along the trough;
# after each move the knob's middle must come under the pointer, as far as
# the trough lets it.
drag_knob_to() {
    local from=$1 to=$2 step=$3 x want
    for ((x = from + step; step > 0 ? x <= to : x >= to; x += step)); do
        xdotool mousemove --sync $((WX + x)) $((WY + TROUGH_ROW))
        want=$((x < LOWEST ? LOWEST : x > HIGHEST ? HIGHEST : x))
        wait_until 2 knob_near "$want" ||
            fail "pointer at column $x: the knob's middle is at $(knob_x), not under the pointer at $want"
    done
}

start_main
# The main window keeps its place: WX and WY hold it from here on.
window_geometry "$MAIN" || fail "the main window is gone"
label0="$E2E_TMP/label-0.png"
label360="$E2E_TMP/label-360.png"

log "the ends of the knob's travel, from the keyboard"
# The slider has had the keyboard since start-up, at 0.
grab "$MAIN" "${ROTATION_LABEL[@]}" "$label0"
LOWEST=$(knob_x) || fail "no knob on the rotation slider"
key End
wait_until "$E2E_TIMEOUT" region_changes_from "$label0" "$MAIN" "${ROTATION_LABEL[@]}" ||
    fail "End on the rotation slider: the label did not change"
wait_until "$E2E_TIMEOUT" knob_left "$LOWEST" || fail "End: the knob did not move"
HIGHEST=$(knob_x)
grab "$MAIN" "${ROTATION_LABEL[@]}" "$label360"
key Home
wait_until "$E2E_TIMEOUT" knob_near "$LOWEST" || fail "Home: the knob did not come back"
wait_until "$E2E_TIMEOUT" region_same_as "$label0" "$MAIN" "${ROTATION_LABEL[@]}" ||
    fail "Home: the label does not show 0 again"
log "knob travels from column $LOWEST to $HIGHEST"

log "dragged to the right, $STEP pixels at a time, past the end"
press_at "$MAIN" "$LOWEST" "$TROUGH_ROW"
drag_knob_to "$LOWEST" $((HIGHEST + PAST_END)) "$STEP"
wait_until "$E2E_TIMEOUT" region_same_as "$label360" "$MAIN" "${ROTATION_LABEL[@]}" ||
    fail "dragged past the right end: the label does not show what End gives (360)"

log "and back to the left, past the start"
drag_knob_to $((HIGHEST + PAST_END)) $((LOWEST - PAST_END)) $((-3 * STEP))
wait_until "$E2E_TIMEOUT" region_same_as "$label0" "$MAIN" "${ROTATION_LABEL[@]}" ||
    fail "dragged past the left end: the label does not show 0"
xdotool mouseup 1
wait_until "$E2E_TIMEOUT" knob_near "$LOWEST" || fail "released: the knob left the start"

log "pressed on the knob and held still, then dragged to the right past the end"
wedge0="$E2E_TMP/wedge-0.png"
grab "$MAIN" "$CANVAS_X" "$CANVAS_Y" "$PICTURE_SIZE" "$PICTURE_SIZE" "$wedge0"
press_at "$MAIN" "$LOWEST" "$TROUGH_ROW"
# The hand rests on the knob for a while before it moves: longer than GTK
# takes to make out a long press, which turns on its fine adjustment on its
# own sliders.
sleep 1.5
MIDDLE=$(((LOWEST + HIGHEST) / 2))
drag_knob_to "$LOWEST" "$MIDDLE" "$STEP"
wait_until "$E2E_TIMEOUT" region_changes_from "$wedge0" "$MAIN" "$CANVAS_X" "$CANVAS_Y" \
    "$PICTURE_SIZE" "$PICTURE_SIZE" || fail "held, then dragged half way: the wedge did not turn"
drag_knob_to "$MIDDLE" $((HIGHEST + PAST_END)) "$STEP"
wait_until "$E2E_TIMEOUT" region_same_as "$label360" "$MAIN" "${ROTATION_LABEL[@]}" ||
    fail "held, then dragged past the right end: the label does not show 360"
# A whole turn shows the wedge where it started.
wait_until "$E2E_TIMEOUT" region_same_as "$wedge0" "$MAIN" "$CANVAS_X" "$CANVAS_Y" \
    "$PICTURE_SIZE" "$PICTURE_SIZE" || fail "held, then dragged to 360: the wedge is not back at its start"
xdotool mouseup 1
log "passed"
