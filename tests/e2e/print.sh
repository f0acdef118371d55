#!/usr/bin/env bash
# Print Preview, opened again and again: each time at its full size with
# the page showing and with the keyboard, closed by Escape; Alt+Tab, which
# can only reach the disabled main window, brings it back, and Alt+F4 closes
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

# The active window went to the main window and then back to the preview.
went_to_main_and_back() {
    local main preview
    main=$(printf '0x%x' "$MAIN")
    preview=$(printf '0x%x' "$1")
    tail -n +2 "$E2E_TMP/active.log" | grep -o '0x[0-9a-f]*' | tr '\n' ' ' |
        grep -q "$main .*$preview"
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
        # Every change of the active window, in order.
        xprop -root -spy _NET_ACTIVE_WINDOW >"$E2E_TMP/active.log" 2>/dev/null &
        spy=$!
        wait_until "$E2E_TIMEOUT" test -s "$E2E_TMP/active.log" || fail "xprop does not report"
        key alt+Tab
        wait_until "$E2E_TIMEOUT" went_to_main_and_back "$preview" ||
            fail "Alt+Tab: expected the main window, then the preview again, to be active;" \
                "the active window went: $(cut -d'#' -f2 "$E2E_TMP/active.log" | tr '\n' ' ')"
        kill "$spy"
        wait_active "$preview"
        key alt+F4
    fi
    wait_window_gone "Print Preview"
    wait_active "$MAIN"
done
log "passed"
