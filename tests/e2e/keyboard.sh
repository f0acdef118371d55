#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window from the keyboard alone: the first key press after
# start-up counts, the Slices slider turns with the arrow keys and the
# kaleidoscope follows, Tab reaches the colours, which show the focus mark and
# are picked with Space or Return, the pen's colour chosen through Color >
# Draw Color shows in the indicator, and the help window closes with Ctrl+W.
source "$(dirname "$0")/lib.sh"

# The swatch in row r, column c: its centre, and a point on its focus mark
# (a dotted frame 2 pixels inside its edge).
swatch_centre() { echo $((SWATCH_X0 + $2 * SWATCH_DX)) $((SWATCH_Y0 + $1 * SWATCH_DY)); }

indicator_is() {
    pixel_is "$MAIN" $((INDICATOR[0] + INDICATOR[2] / 2)) $((INDICATOR[1] + INDICATOR[3] / 2)) "$1"
}

expect_indicator() {
    wait_until "$E2E_TIMEOUT" indicator_is "$1" ||
        fail "$2: expected the colour indicator to show #$1; it shows #$(pixel "$MAIN" \
            $((INDICATOR[0] + INDICATOR[2] / 2)) $((INDICATOR[1] + INDICATOR[3] / 2)))"
}

# Whether every quarter of the kaleidoscope shows the red pen.
scope_shows_red_all_round() {
    local half=$((PICTURE_SIZE / 2)) dx dy
    for dx in 0 $half; do
        for dy in 0 $half; do
            has_colour "$MAIN" $((SCOPE_X + dx)) $((SCOPE_Y + dy)) $half $half $PEN_RED || return 1
        done
    done
}

# Whether the swatch at row r, column c shows black and white focus dots
# along the top of its mark.
has_focus_mark() {
    local x y file="$E2E_TMP/mark.png" black white
    read -r x y < <(swatch_centre "$1" "$2")
    grab "$MAIN" $((x - 10)) $((y - 8)) 20 1 "$file" || return 1
    black=$(file_count_colour "$file" 000000 15)
    white=$(file_count_colour "$file" ffffff 1)
    ((black > 0 && white > 0))
}

start_main

log "the first key press after start-up moves the rotation slider"
before="$E2E_TMP/rotation.png"
grab "$MAIN" "${ROTATION_LABEL[@]}" "$before"
key Right
wait_until "$E2E_TIMEOUT" region_changes_from "$before" "$MAIN" "${ROTATION_LABEL[@]}" ||
    fail "Right after start-up: the rotation label did not change"

log "Tab to the Slices slider: Left twice gives 10 slices, laid all round the circle"
slices="$E2E_TMP/slices.png"
grab "$MAIN" "${SLICES_LABEL[@]}" "$slices"
key Tab Left
wait_until "$E2E_TIMEOUT" region_changes_from "$slices" "$MAIN" "${SLICES_LABEL[@]}" ||
    fail "Left on the Slices slider: the slices label did not change"
grab "$MAIN" "${SLICES_LABEL[@]}" "$slices"
key Left
wait_until "$E2E_TIMEOUT" region_changes_from "$slices" "$MAIN" "${SLICES_LABEL[@]}" ||
    fail "Left again on the Slices slider: the slices label did not change"
draw_stroke
# Copies of the stroke in every quarter of the kaleidoscope: the full
# circle, not only the wedge's own slice.
wait_until "$E2E_TIMEOUT" scope_shows_red_all_round ||
    fail "10 slices: the kaleidoscope does not show the stroke all round ($(count_colour "$MAIN" \
        $SCOPE_X $SCOPE_Y $PICTURE_SIZE $PICTURE_SIZE $PEN_RED) red pixels)"
# Its round border: grey in the corners, white just inside the rim.
expect_pixel "$MAIN" $((SCOPE_X + 2)) $((SCOPE_Y + 2)) a9a9a9 2 "the kaleidoscope's top left corner"
expect_pixel "$MAIN" $((SCOPE_X + PICTURE_SIZE - 3)) $((SCOPE_Y + PICTURE_SIZE - 3)) a9a9a9 2 \
    "the kaleidoscope's bottom right corner"
expect_pixel "$MAIN" $((SCOPE_X + PICTURE_SIZE / 2)) $((SCOPE_Y + 4)) ffffff 2 \
    "the kaleidoscope just inside its rim"
key shift+Tab

log "Tab past the three sliders reaches the first colour, marked"
key Tab Tab Tab
wait_until "$E2E_TIMEOUT" has_focus_mark 0 0 || fail "the first swatch shows no focus mark"

log "Tab on to the blue swatch, Space picks it"
key Tab Tab Tab Tab
wait_until "$E2E_TIMEOUT" has_focus_mark 0 4 || fail "the fifth swatch shows no focus mark"
has_focus_mark 0 0 && fail "the first swatch keeps its focus mark after Tab"
key space
expect_indicator 0000ff "Space on the blue swatch"
draw_stroke 0000ff
# The click on the canvas leaves the focus on the swatch; the shortcuts
# still act.
key ctrl+z
expect_canvas lacks 0000ff "Ctrl+Z with a swatch focused"
key ctrl+z
expect_canvas has 0000ff "Ctrl+Z again"

log "Shift+Tab back to the green swatch, Return picks it"
key shift+Tab
wait_until "$E2E_TIMEOUT" has_focus_mark 0 3 || fail "Shift+Tab: the fourth swatch shows no focus mark"
key Return
expect_indicator 00ff00 "Return on the green swatch"

log "Color > Draw Color by its mnemonics, a colour typed by name"
wait_active "$MAIN"
key alt+c d
dialog=$(wait_window "Choose colour" DIALOG)
wait_active "$dialog"
# Alt+N goes to the colour's name; Return takes the typed name, Alt+S
# presses Select.
key alt+n ctrl+a
xdotool type --delay 20 '#800080'
key Return alt+s
wait_window_gone "Choose colour" DIALOG
expect_indicator 800080 "Draw Color, purple chosen"
wait_active "$MAIN"
draw_stroke 800080

log "the help window closes with Ctrl+W"
key F1
help=$(wait_window "Mandoro Help")
wait_active "$help"
key ctrl+w
wait_window_gone "Mandoro Help"
wait_active "$MAIN"

log "the discard question answers No to Escape"
key ctrl+n
question=$(wait_window Clear DIALOG)
wait_active "$question"
key Escape
wait_window_gone Clear DIALOG
# The purple stroke lies over the blue one.
expect_canvas has 800080 "Escape on the discard question"
log "passed"
