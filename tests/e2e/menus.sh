#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menus with the mouse and with their mnemonics, and the about box's
# link, which acts only when released over it.
source "$(dirname "$0")/lib.sh"

# The Help menu's title in the menu bar, and its About item once it is open.
HELP_MENU=(223 12)
ABOUT_ITEM=(250 62)
# The about box's link, and a point of the box away from it.
LINK=(134 92)
OFF_LINK=(20 20)
LINK_HOVER=515151

start_main

log "Help > About with the mouse"
before="$E2E_TMP/menu-closed.png"
grab "$MAIN" "${ABOUT_ITEM[0]}" "${ABOUT_ITEM[1]}" 40 10 "$before"
click "$MAIN" "${HELP_MENU[@]}"
wait_until "$E2E_TIMEOUT" region_changes_from "$before" "$MAIN" "${ABOUT_ITEM[0]}" \
    "${ABOUT_ITEM[1]}" 40 10 || fail "clicking Help opened no menu"
click "$MAIN" "${ABOUT_ITEM[@]}"
about=$(wait_window "About Mandoro" DIALOG)
wait_active "$about"

log "the link: pressed, released elsewhere"
press_at "$about" "${LINK[@]}"
mouse_to "$about" "${OFF_LINK[@]}"
release_at "$about" "${OFF_LINK[@]}"
# Back over the link with no button held: its hover frame shows that the
# release has been handled.
mouse_to "$about" "${LINK[@]}"
expect_pixel "$about" "${LINK[0]}" $((LINK[1] - 9)) $LINK_HOVER 2 \
    "the about box after a release away from the link, its link hovered,"
browser_opened && fail "a release away from the link opened: $(cat "$BROWSER_LOG")"

log "the link: clicked"
click "$about" "${LINK[@]}"
wait_window_gone "About Mandoro" DIALOG
wait_until "$E2E_TIMEOUT" browser_opened || fail "clicking the link opened no web site"
log "opened: $(cat "$BROWSER_LOG")"

log "Edit > Undo by its mnemonics"
wait_active "$MAIN"
draw_stroke
key alt+e u
expect_canvas lacks $PEN_RED "Alt+E, U after a stroke"

log "Help > About by its mnemonics, closed with Escape"
key alt+h a
about=$(wait_window "About Mandoro" DIALOG)
wait_active "$about"
key Escape
wait_window_gone "About Mandoro" DIALOG
log "passed"
