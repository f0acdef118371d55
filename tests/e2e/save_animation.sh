#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Save Animation as a user meets it: a stroke drawn with the mouse, File >
# Save Animation chosen from the keyboard, a file name typed into the save
# dialog, and the animated GIF waited for: 360 frames, looping. Then again
# with Ctrl+M and a .webp name, which gives an animated WebP.
source "$(dirname "$0")/lib.sh"

SAVE_TITLE="Save Animation\.\.\."

# save_as <path>: answers the save dialog with the path.
save_as() {
    answer_save_dialog "$1" window_gone "$SAVE_TITLE" DIALOG || fail "the save dialog did not take the name $1"
}

# expect_file <path> <what>: the whole file appears, in a minute at most
# (the progress dialog comes and goes meanwhile).
expect_file() {
    wait_until 60 test -s "$1" || fail "$2: no animation written to $1"
    wait_window_gone "Save Animation" "" 60
}

start_main
draw_stroke

# File > Save Animation from the keyboard: F10 opens the File menu, the
# eighth item (after New, Open, Open Recent, Save Drawing, Save Drawing As,
# Save Canvas and Save Scope) is Save Animation.
key F10
key Down Down Down Down Down Down Down Down Return
gif="$E2E_TMP/turn.gif"
save_as "$gif"
expect_file "$gif" "File > Save Animation"
[[ "$(head -c 6 "$gif")" == GIF89a ]] || fail "$gif is not a GIF89a file"
# Whole outputs are read before they are searched: with pipefail, a grep -q
# that stops early would fail the command that feeds it.
frames=$(identify "$gif" | wc -l)
((frames == 360)) || fail "the GIF has $frames frames, want 360"
delays=$(identify -format '%T\n' "$gif" | sort -u)
[[ "$delays" == 6 ]] || fail "the GIF's delays are not all 6/100 s: $delays"
first=$(identify -verbose "${gif}[0]" 2>/dev/null)
grep -qi 'Iterations: 0' <<<"$first" || fail "the GIF does not loop for ever"
# The stroke is in it: the first frame has colours besides white and the
# border grey.
colours=$(convert "${gif}[0]" -format '%k' info:)
((colours > 2)) || fail "the GIF's first frame shows no drawing ($colours colours)"

# Its shortcut, once the main window has the keyboard back; a .webp name
# gives an animated WebP.
wait_active "$MAIN"
webp="$E2E_TMP/turn.webp"
key ctrl+m
save_as "$webp"
expect_file "$webp" "Ctrl+M"
[[ "$(head -c 4 "$webp")" == RIFF && "$(head -c 12 "$webp" | tail -c 4)" == WEBP ]] ||
    fail "Ctrl+M did not write a WebP file"
grep -q ANIM <(head -c 64 "$webp") || fail "the WebP file is not animated"
log "passed: $frames frames, $(stat -c %s "$gif") bytes; WebP $(stat -c %s "$webp") bytes"
