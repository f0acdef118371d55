#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every saved file is what its name says: Save Canvas and Save Scope, through
# the real save dialog, write PNG, JPEG or BMP as the extension asks, in any
# case, and PNG for a name without one; a name of another type, for them or
# for Save Animation, brings a message naming the types they write and the
# dialog back, and no file.
source "$(dirname "$0")/lib.sh"

FOLDER=""

# save <keys> <name> <written> <type>: the command saves under the typed
# name; the file written has the name and the contents of the type, as
# `file` reads them, 300 x 300 pixels, with the stroke in it.
save() {
    local keys=$1 name=$2 written=$3 type=$4 what kind red
    what="$keys with the name $name"
    wait_active "$MAIN"
    key "$keys"
    answer_save_dialog "$FOLDER/$name" window_gone "$SAVE_TITLE" DIALOG ||
        fail "$what: the save dialog did not take the name"
    wait_until "$E2E_TIMEOUT" test -s "$FOLDER/$written" || fail "$what: nothing written to $written"
    kind=$(file -b "$FOLDER/$written")
    [[ $kind == "$type"* ]] || fail "$what: $written holds '$kind', not $type"
    [[ "$(identify -format '%wx%h' "$FOLDER/$written")" == 300x300 ]] ||
        fail "$what: $written is not 300 x 300 pixels"
    red=$(file_count_colour "$FOLDER/$written" $PEN_RED 12) || fail "$what: $written cannot be read"
    ((red > 0)) || fail "$what: $written shows no stroke"
    rm "$FOLDER/$written"
}

# refused <keys> <name> <types>: the command does not save under the name:
# a message naming the types comes up beside the dialog; once it is closed
# the dialog is back, and Escape ends the command with no file written.
refused() {
    local keys=$1 name=$2 types=$3 what message dialog
    what="$keys with the name $name"
    wait_active "$MAIN"
    key "$keys"
    answer_save_dialog "$FOLDER/$name" save_question_shown || fail "$what: no message came up"
    dialog=$SAVE_DIALOG
    message=$(other_save_window "$dialog")
    wait_active "$message"
    # The message's text is not readable from outside; its words are checked
    # in-process. Here: it is a message, closed by Return.
    key Return
    wait_until "$E2E_TIMEOUT" save_window_shown "$dialog" ||
        fail "$what: the save dialog did not come back after the message"
    window_gone_id "$message" || fail "$what: the message stays"
    wait_active "$dialog"
    key Escape
    wait_window_gone "$SAVE_TITLE" DIALOG
    [[ -z "$(ls "$FOLDER")" ]] || fail "$what: files appeared: $(ls "$FOLDER" | tr '\n' ' ')"
    log "refused $name ($types)"
}

window_gone_id() {
    ! save_window_shown "$1"
}

start_main
FOLDER="$E2E_TMP/saved"
mkdir -p "$FOLDER"
draw_stroke

save ctrl+s canvas.png canvas.png "PNG image data"
save ctrl+k scope.JPG scope.JPG "JPEG image data"
save ctrl+s canvas.jpeg canvas.jpeg "JPEG image data"
save ctrl+k scope.bmp scope.bmp "PC bitmap"
save ctrl+s plain plain.png "PNG image data"
refused ctrl+s canvas.tiff "PNG, JPEG, BMP"
refused ctrl+k scope.gif "PNG, JPEG, BMP"
# Save Animation's dialog and its messages carry a title of their own.
SAVE_TITLE="Save Animation\.\.\."
refused ctrl+m turn.png "GIF, WebP"
log "passed"
