#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each shortcut of the main window, typed right after a stroke has been
# drawn with the mouse (so the keyboard focus is wherever the click left
# it), does its command: checked by what the user then sees.
source "$(dirname "$0")/lib.sh"

# A stroke vanishes and comes back.
case_undo() {
    key ctrl+z
    expect_canvas lacks $PEN_RED "Ctrl+Z after a stroke"
    key ctrl+z
    expect_canvas has $PEN_RED "a second Ctrl+Z"
}

# The rotation label and slider count on their own until the shortcut comes
# again, and the wedge and the kaleidoscope turn with them; where it stops,
# the slider shows what GTK paints anew for that value; back at 0 the
# pictures show exactly what they showed before, with no trace of the wedges
# in between.
case_auto_rotate() {
    local label="$E2E_TMP/rotation.png" canvas="$E2E_TMP/canvas.png" scope="$E2E_TMP/scope.png"
    local slider="$E2E_TMP/slider.png" stopped="$E2E_TMP/stopped.png"
    local canvas_area=("$MAIN" $CANVAS_X $CANVAS_Y $PICTURE_SIZE $PICTURE_SIZE)
    local scope_area=("$MAIN" $SCOPE_X $SCOPE_Y $PICTURE_SIZE $PICTURE_SIZE)
    grab "$MAIN" "${ROTATION_LABEL[@]}" "$label"
    grab "$MAIN" "${ROTATION_SLIDER[@]}" "$slider"
    grab "${canvas_area[@]}" "$canvas"
    grab "${scope_area[@]}" "$scope"
    key ctrl+a
    wait_until "$E2E_TIMEOUT" region_changes_from "$label" "$MAIN" "${ROTATION_LABEL[@]}" ||
        fail "Ctrl+A: the rotation label did not move"
    wait_until "$E2E_TIMEOUT" region_changes_from "$slider" "$MAIN" "${ROTATION_SLIDER[@]}" ||
        fail "Ctrl+A: the rotation slider's knob did not move"
    wait_until "$E2E_TIMEOUT" region_changes_from "$canvas" "${canvas_area[@]}" ||
        fail "Ctrl+A: the wedge on the canvas did not turn"
    wait_until "$E2E_TIMEOUT" region_changes_from "$scope" "${scope_area[@]}" ||
        fail "Ctrl+A: the kaleidoscope did not turn"
    key ctrl+a
    wait_still "$E2E_TIMEOUT" "$slider" grab "$MAIN" "${ROTATION_SLIDER[@]}" ||
        fail "Ctrl+A again: the rotation slider does not come to rest"
    # Right and Left on the slider come back to the same value by GTK's own
    # way, which lays the slider out and paints all of it again.
    grab "$MAIN" "${ROTATION_LABEL[@]}" "$stopped"
    key Right
    wait_until "$E2E_TIMEOUT" region_changes_from "$stopped" "$MAIN" "${ROTATION_LABEL[@]}" ||
        fail "Right on the rotation slider: the label did not change"
    key Left
    wait_until "$E2E_TIMEOUT" region_same_as "$stopped" "$MAIN" "${ROTATION_LABEL[@]}" ||
        fail "Left on the rotation slider: the label does not show where auto-rotation stopped"
    wait_until "$E2E_TIMEOUT" region_same_as "$slider" "$MAIN" "${ROTATION_SLIDER[@]}" ||
        fail "the rotation slider, painted anew, differs from how auto-rotation left it"
    # The rotation slider has had the keyboard since start-up: Home takes
    # it back to 0, so the next strokes land in the visible wedge again.
    key Home
    wait_until "$E2E_TIMEOUT" region_same_as "$label" "$MAIN" "${ROTATION_LABEL[@]}" ||
        fail "Home on the rotation slider: the label does not show 0 again"
    wait_until "$E2E_TIMEOUT" region_same_as "$canvas" "${canvas_area[@]}" ||
        fail "Home on the rotation slider: the canvas does not show what it showed at 0"
    wait_until "$E2E_TIMEOUT" region_same_as "$scope" "${scope_area[@]}" ||
        fail "Home on the rotation slider: the kaleidoscope does not show what it showed at 0"
}

# The kaleidoscope reaches the clipboard as a picture.
case_copy() {
    local copied="$E2E_TMP/copied.png"
    key ctrl+c
    wait_until "$E2E_TIMEOUT" clipboard_offers image/png ||
        fail "Ctrl+C: the clipboard offers no image/png; it offers: $(clipboard_targets | tr '\n' ' ')"
    xclip -selection clipboard -o -t image/png >"$copied"
    local red
    red=$(file_count_colour "$copied" $PEN_RED) || fail "Ctrl+C: the clipboard's image/png is no picture"
    ((red > 0)) || fail "Ctrl+C: the copied picture shows no stroke"
}

# A shortcut that opens a dialog or window: it appears by its title and
# Escape closes it.
opens() {
    local keys=$1 title=$2 type=$3 id
    [[ -z "$keys" ]] || key "$keys"
    id=$(wait_window "$title" "$type")
    wait_active "$id"
    key Escape
    wait_window_gone "$title" "$type"
}

case_save_canvas() { opens ctrl+s "Save..." DIALOG; }
case_save_scope() { opens ctrl+k "Save..." DIALOG; }
case_export() { opens ctrl+shift+e "Export..." DIALOG; }
case_print() { opens ctrl+p "Print Preview" NORMAL; }
case_help() { opens ctrl+h "Mandoro Help" ""; }
case_help_f1() { opens F1 "Mandoro Help" ""; }

help_window_count() {
    xdotool search --name '^Mandoro Help$' 2>/dev/null | wc -l
}

# Asked for while it is open, behind the main window or minimised, the help
# window comes to the front and takes the keyboard; there is only ever one.
case_help_again() {
    local help
    key F1
    help=$(wait_window "Mandoro Help")
    wait_active "$help"
    activate "$MAIN"
    key F1
    wait_active "$help"
    (($(help_window_count) == 1)) || fail "F1 twice: $(help_window_count) help windows"
    xdotool windowminimize --sync "$help"
    wait_window_gone "Mandoro Help"
    activate "$MAIN"
    key ctrl+h
    [[ "$(wait_window "Mandoro Help")" == "$help" ]] || fail "Ctrl+H: another help window came up"
    wait_active "$help"
    (($(help_window_count) == 1)) || fail "Ctrl+H: $(help_window_count) help windows"
    key Escape
    wait_window_gone "Mandoro Help"
}

# The drawing is modified, so the discard question comes first; Return
# answers its default, Yes.
case_open() {
    key ctrl+o
    answer_discard_yes
    opens "" "Open..." DIALOG
}

# A picture another program put on the clipboard replaces the drawing.
case_paste() {
    local picture="$E2E_TMP/blue.png" owner
    convert -size 300x300 xc:#0000ff "$picture"
    xclip -quiet -selection clipboard -t image/png -i "$picture" 2>/dev/null &
    owner=$!
    wait_until "$E2E_TIMEOUT" clipboard_offers image/png || fail "xclip does not offer the picture"
    key ctrl+v
    answer_discard_yes
    expect_canvas has 0000ff "Ctrl+V"
    kill "$owner" 2>/dev/null || true
}

case_new() {
    key ctrl+n
    answer_discard_yes
    expect_canvas lacks $PEN_RED "Ctrl+N"
}

# Ctrl+Q, named in the File menu and on the help page, ends the program
# after the discard question.
case_exit() {
    key ctrl+q
    answer_discard_yes
    wait_until "$E2E_TIMEOUT" app_has_exited || fail "Ctrl+Q, answered Yes: the program still runs"
}

# Exit comes last: it ends the program.
CASES=(undo auto_rotate copy save_canvas save_scope export print help help_f1 help_again open paste new exit)
if (($#)); then CASES=("$@"); fi
run_cases "${CASES[@]}"
