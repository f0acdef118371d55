#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Print Preview, opened again and again: each time at its full size with
# the page showing and with the keyboard, closed by Escape; Alt+Tab or a
# click on the disabled main window leave it the keyboard, and Alt+F4 closes
# it.
source "$(dirname "$0")/lib.sh"

# The smallest preview that still shows its page.
MIN_WIDTH=600
MIN_HEIGHT=500

page_shows() {
    # The page is white, drawn in the middle of the preview.
    window_geometry "$1" || return 1
    has_colour "$1" $((WW / 2 - 20)) $((WH / 2 - 20)) 40 40 ffffff 1
}

start_main
draw_stroke
for keys in ctrl+p ctrl+p "alt+f p"; do
    log "Print Preview by $keys"
    # shellcheck disable=SC2086 # a mnemonic is two keys
    key $keys
    preview=$(wait_window "Print Preview")
    wait_active "$preview"
    window_geometry "$preview"
    ((WW >= MIN_WIDTH && WH >= MIN_HEIGHT)) ||
        fail "the preview is ${WW}x$WH at ($WX,$WY); expected at least ${MIN_WIDTH}x$MIN_HEIGHT"
    wait_until "$E2E_TIMEOUT" page_shows "$preview" || fail "the preview shows no page"
    if [[ $keys == ctrl+p ]]; then
        key Escape
    else
        # Alt+Tab and a click on the main window (right of the preview),
        # disabled under it, leave the keyboard with the preview.
        key alt+Tab
        click "$MAIN" 780 150
        wait_active "$preview"
        key alt+F4
    fi
    wait_window_gone "Print Preview"
    wait_active "$MAIN"
done
log "passed"
