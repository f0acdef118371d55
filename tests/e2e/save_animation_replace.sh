#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Save Animation with a name typed without extension: the program adds .gif,
# and a file of that name already there is replaced only when the user says
# so. The default answer keeps it and goes back to the save dialog.
source "$(dirname "$0")/lib.sh"

SAVE_TITLE="Save Animation\.\.\."

# Opens Save Animation with Ctrl+M, types the name and waits for the
# question; DIALOG and QUESTION hold the two windows.
save_and_wait_for_question() {
    wait_active "$MAIN"
    key ctrl+m
    answer_save_dialog "$1" save_question_shown || fail "no question before replacing $1.gif"
    DIALOG=$SAVE_DIALOG
    QUESTION=$(other_save_window "$DIALOG")
    wait_active "$QUESTION"
}

start_main
folder="$E2E_TMP/animations"
mkdir -p "$folder"
old="an older animation"
printf '%s' "$old" >"$folder/turn.gif"
draw_stroke

log "the name without extension names turn.gif, which is there: Return keeps it"
save_and_wait_for_question "$folder/turn"
key Return
wait_until "$E2E_TIMEOUT" save_window_shown "$DIALOG" ||
    fail "keeping the file did not go back to the save dialog"
wait_active "$DIALOG"
key Escape
wait_window_gone "$SAVE_TITLE" DIALOG
[[ "$(cat "$folder/turn.gif")" == "$old" ]] || fail "the kept file changed"
[[ "$(ls "$folder")" == turn.gif ]] || fail "other files appeared: $(ls "$folder" | tr '\n' ' ')"

log "asked again, Replace writes the animation over it"
save_and_wait_for_question "$folder/turn"
key alt+r
wait_until 60 sh -c "head -c 6 '$folder/turn.gif' | grep -q GIF89a" ||
    fail "Replace did not write the animation over turn.gif"
[[ "$(ls "$folder")" == turn.gif ]] || fail "other files appeared: $(ls "$folder" | tr '\n' ' ')"
log "passed"
