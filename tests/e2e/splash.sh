#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The start-up splash: its Close button acts when released over it, not
# when the press ends elsewhere, and the keyboard closes it too.
source "$(dirname "$0")/lib.sh"

# The Close button's centre and a point well off it, inside the splash.
CLOSE_X=${SPLASH_CLOSE[0]}
CLOSE_Y=${SPLASH_CLOSE[1]}
OFF_X=40
OFF_Y=220

e2e_start

log "press and release on Close"
close_splash
wait_window "$MAIN_TITLE" NORMAL >/dev/null
app_kill

log "press on Close, release elsewhere"
app_start
splash=$(wait_window Mandoro DIALOG)
press_at "$splash" $CLOSE_X $CLOSE_Y
# The button shows it is held: its frame turns dark red.
expect_pixel "$splash" $((CLOSE_X - 28)) $CLOSE_Y a80000 2 "the held Close button's frame"
mouse_to "$splash" $OFF_X $OFF_Y
release_at "$splash" $OFF_X $OFF_Y
# Back over the button with no button held: the hover frame is the proof
# that the release has been handled.
mouse_to "$splash" $CLOSE_X $CLOSE_Y
expect_pixel "$splash" $((CLOSE_X - 28)) $CLOSE_Y 6394b5 2 \
    "the splash after a release away from Close, its Close button hovered,"
find_window Mandoro DIALOG >/dev/null || fail "the splash closed on a release away from Close"
find_window "$MAIN_TITLE" NORMAL >/dev/null && fail "the main window is up although the splash was not closed"

log "the keyboard"
for keys in Escape Return; do
    splash=$(wait_window Mandoro DIALOG)
    wait_active "$splash"
    key "$keys"
    wait_window_gone Mandoro DIALOG
    wait_window "$MAIN_TITLE" NORMAL >/dev/null
    app_kill
    [[ $keys == Return ]] || app_start
done
log "passed"
