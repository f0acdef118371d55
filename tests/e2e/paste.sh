#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Paste of a picture that another program offers in one type only, JPEG,
# GIF or BMP, and what a pasted picture is worth: once that program has
# ended, the picture is only in the drawing, so Ctrl+Q asks before it throws
# it away.
E2E_TIMEOUT=${E2E_TIMEOUT:-15}
source "$(dirname "$0")/lib.sh"

# The program that offered the picture ends, and with it the offer: the
# clipboard is left without an owner.
withdraw_offer() {
    end_offer
    wait_until "$E2E_TIMEOUT" sh -c '! xclip -selection clipboard -o -t TARGETS' ||
        fail "the clipboard still has an owner"
}

# paste_only <picture> <type> <RRGGBB>: a picture of one colour, offered as
# the type alone, replaces the drawing. On a modified drawing the question
# comes first, answered Yes.
paste_only() {
    local picture=$1 type=$2 colour=$3 modified=$4
    offer "$picture" "$type"
    wait_active "$MAIN"
    key ctrl+v
    if [[ $modified == modified ]]; then
        answer_discard_yes
    fi
    window_gone Paste DIALOG || fail "Ctrl+V with only $type on the clipboard: 'no picture to paste'"
    expect_canvas has "$colour" "Ctrl+V with only $type on the clipboard"
    expect_canvas lacks $PEN_RED "Ctrl+V with only $type on the clipboard: the old drawing"
    withdraw_offer
}

question_or_end() {
    find_window Clear DIALOG || app_has_exited
}

start_main
convert -size 400x300 xc:#0000ff "$E2E_TMP/blue.jpg"
convert -size 64x64 xc:#00a000 "$E2E_TMP/green.gif"
convert -size 50x80 xc:#ff8000 "$E2E_TMP/orange.bmp"

log "JPEG on an untouched canvas: no question"
paste_only "$E2E_TMP/blue.jpg" image/jpeg 0000ff untouched
window_gone Clear DIALOG || fail "Ctrl+V on an untouched canvas asked the discard question"

log "the program that offered it has ended: Ctrl+Q asks, and No keeps the picture"
key ctrl+q
wait_until "$E2E_TIMEOUT" question_or_end
app_is_running || fail "Ctrl+Q ended Mandoro at once: the pasted picture was thrown away unasked"
question=$(wait_window Clear DIALOG)
wait_active "$question"
key alt+c
wait_window_gone Clear DIALOG
app_is_running || fail "Ctrl+Q answered No: Mandoro has ended"
wait_active "$MAIN"
expect_canvas has 0000ff "the pasted picture, after Ctrl+Q answered No"

log "GIF, then BMP, each over a drawing"
draw_stroke
paste_only "$E2E_TMP/green.gif" image/gif 00a000 modified
draw_stroke
paste_only "$E2E_TMP/orange.bmp" image/bmp ff8000 modified

log "Ctrl+Q, answered Yes, ends the program"
key ctrl+q
answer_discard_yes
wait_until "$E2E_TIMEOUT" app_has_exited || fail "Ctrl+Q, answered Yes: the program still runs"
log "passed"
