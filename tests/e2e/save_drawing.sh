#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A drawing kept for another day, from the keyboard alone: a stroke drawn
# with the mouse, exported at 2400 pixels, Ctrl+Shift+S with a name typed
# without extension, Ctrl+Q (no question: the drawing is saved). Started
# again with the file on its command line, the same export gives the same
# pixels, and Open Recent names the file.
source "$(dirname "$0")/lib.sh"

# export_at_2400 <path>: Ctrl+Shift+E, the path, 2400, Return; waits for
# the whole file.
export_at_2400() {
    SAVE_TITLE="Export..."
    wait_active "$MAIN"
    key ctrl+shift+e
    answer_save_dialog "$1" find_window Export DIALOG ||
        fail "the file dialog of Export did not take the name $1"
    local choices
    choices=$(wait_window Export DIALOG)
    wait_active "$choices"
    key ctrl+a
    xdotool type --delay 20 2400
    key Return
    wait_until 60 test -s "$1" || fail "no export written to $1"
    wait_window_gone Export DIALOG 60
}

start_main
draw_stroke
# A second stroke in another colour and width, so that the file keeps more
# than one of each.
click "$MAIN" $((SWATCH_X0 + 4 * SWATCH_DX)) "$SWATCH_Y0"
drag "$MAIN" $((CANVAS_X + 140)) $((CANVAS_Y + 60)) $((CANVAS_X + 180)) $((CANVAS_Y + 60))
expect_canvas has 0000ff "a blue stroke"

log "export before quitting"
export_at_2400 "$E2E_TMP/before.png"

log "Ctrl+Shift+S, a name without extension"
SAVE_TITLE="Save Drawing..."
wait_active "$MAIN"
key ctrl+shift+s
answer_save_dialog "$E2E_TMP/mine" test -s "$E2E_TMP/mine.ora" ||
    fail "Save Drawing did not write $E2E_TMP/mine.ora"
wait_window_gone "Save Drawing..." DIALOG

log "Ctrl+Q ends Mandoro without a question"
wait_active "$MAIN"
key ctrl+q
wait_until "$E2E_TIMEOUT" app_has_exited || fail "Mandoro did not end after its drawing was saved"

log "the drawing on the command line, exported again"
start_main "$E2E_TMP/mine.ora"
expect_canvas has 0000ff "the blue stroke, opened from the drawing file"
export_at_2400 "$E2E_TMP/after.png"
differing=$(compare -metric AE "$E2E_TMP/before.png" "$E2E_TMP/after.png" null: 2>&1 || true)
[[ "$differing" == 0 ]] || {
    cp "$E2E_TMP/before.png" "$E2E_TMP/after.png" "$E2E_OUT/"
    fail "the export after reopening differs from the one before in '$differing' pixels"
}
grep -q "mine.ora" "$XDG_CONFIG_HOME/mandoro/mandoro.conf" ||
    fail "the recent files in $XDG_CONFIG_HOME/mandoro/mandoro.conf do not name mine.ora"
log "passed: $(stat -c %s "$E2E_TMP/mine.ora") bytes of drawing file, the same 2400-pixel export"
