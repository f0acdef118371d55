#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Work survives a program that is killed: strokes drawn, the recovery copy
# written in the state folder a moment later, the program killed with
# SIGKILL; the next start offers the drawing back, and Yes shows every stroke
# again in both pictures. Killed once more, the start after that offers it
# again and No removes the copy: the start after that asks nothing.
source "$(dirname "$0")/lib.sh"

OFFER="Bring Back Drawing"

copies() {
    ls "$XDG_STATE_HOME"/mandoro/copy-*.ora 2>/dev/null
}

# A copy written after the marker file was touched.
copy_newer_than() {
    local copy
    for copy in $(copies); do
        [[ "$copy" -nt "$1" ]] && return 0
    done
    return 1
}

no_copies() {
    [[ -z "$(copies)" ]]
}

# Kills the program as a crash or a power cut would end it: no chance to
# clean up.
kill_hard() {
    kill -KILL "$E2E_APP_PID"
    wait "$E2E_APP_PID" 2>/dev/null || true
    E2E_APP_PID=""
}

# start_offered <keys>: starts the program, which asks before its window
# shows whether to bring the drawing back; answers with the keys.
start_offered() {
    local box
    app_start
    close_splash
    box=$(wait_window "$OFFER" DIALOG)
    activate "$box"
    key "$1"
    wait_window_gone "$OFFER" DIALOG
    MAIN=$(wait_window "$MAIN_TITLE" NORMAL)
    wait_active "$MAIN"
    locate_pictures
}

start_main

log "two strokes, then the copy"
draw_stroke
wait_until 20 copies || fail "no recovery copy in $XDG_STATE_HOME/mandoro after a stroke"
# The copy of the first stroke is written; any copy newer than the marker
# comes of the second.
marker="$E2E_TMP/after-first-copy"
touch "$marker"
one="$E2E_TMP/one-stroke.png"
grab "$MAIN" "$CANVAS_X" "$CANVAS_Y" "$PICTURE_SIZE" "$PICTURE_SIZE" "$one"
drag "$MAIN" $((CANVAS_X + 60)) $((CANVAS_Y + 200)) $((CANVAS_X + 240)) $((CANVAS_Y + 150))
wait_until "$E2E_TIMEOUT" region_changes_from "$one" "$MAIN" "$CANVAS_X" "$CANVAS_Y" \
    "$PICTURE_SIZE" "$PICTURE_SIZE" || fail "the second stroke does not show"
mouse_to "$MAIN" 400 12
wait_still "$E2E_TIMEOUT" "$E2E_TMP/still.png" grab "$MAIN" "$SCOPE_X" "$SCOPE_Y" "$PICTURE_SIZE" \
    "$PICTURE_SIZE" || fail "the kaleidoscope kept changing after the strokes"
canvas="$E2E_TMP/canvas.png" scope="$E2E_TMP/scope.png"
grab "$MAIN" "$CANVAS_X" "$CANVAS_Y" "$PICTURE_SIZE" "$PICTURE_SIZE" "$canvas"
grab "$MAIN" "$SCOPE_X" "$SCOPE_Y" "$PICTURE_SIZE" "$PICTURE_SIZE" "$scope"
wait_until 20 copy_newer_than "$marker" ||
    fail "no recovery copy of the second stroke in $XDG_STATE_HOME/mandoro: $(ls -la --time-style=full-iso "$XDG_STATE_HOME/mandoro" "$marker" 2>&1)"

log "killed, started again, Yes"
kill_hard
[[ -n "$(copies)" ]] || fail "the copy went with the killed program"
start_offered Return
# Brought back as unsaved work, under no name.
wait_window "\\*Untitled — Mandoro" NORMAL >/dev/null
wait_until "$E2E_TIMEOUT" region_same_as "$canvas" "$MAIN" "$CANVAS_X" "$CANVAS_Y" \
    "$PICTURE_SIZE" "$PICTURE_SIZE" ||
    fail "the canvas brought back differs from the one before the kill (kept in canvas-back.png)" \
        "$(cp "$E2E_TMP/now.png" "$E2E_OUT/canvas-back.png")"
wait_until "$E2E_TIMEOUT" region_same_as "$scope" "$MAIN" "$SCOPE_X" "$SCOPE_Y" \
    "$PICTURE_SIZE" "$PICTURE_SIZE" ||
    fail "the kaleidoscope brought back differs from the one before the kill (kept in scope-back.png)" \
        "$(cp "$E2E_TMP/now.png" "$E2E_OUT/scope-back.png")"

log "killed again, No"
kill_hard
start_offered alt+n
expect_canvas lacks "$PEN_RED" "the canvas after No"
no_copies || fail "the copy is still there after No: $(copies)"

log "a start with nothing left behind asks nothing"
kill_hard
start_main
window_gone "$OFFER" DIALOG || fail "offered a drawing with nothing left behind"
log "passed"
