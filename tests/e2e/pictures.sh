#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures that cannot be read, as a user meets them: opened through the
# file dialog and pasted from another program. Each brings an error box and
# leaves the program running and the drawing as it was; Paste with no
# picture on the clipboard says so and asks nothing.
E2E_TIMEOUT=${E2E_TIMEOUT:-15}
source "$(dirname "$0")/lib.sh"

PICTURES="$(cd "$(dirname "$0")/../pictures" && pwd)"
SCRIPTS="$(cd "$(dirname "$0")/../../scripts" && pwd)"
# The 44-byte GIF that crashed the toolkit's own GIF decoder, and a BMP
# whose header asked for over 2 GB.
CRASHER="$PICTURES/gif-wild-memset.gif"
BLOWER="$PICTURES/bmp-huge-declared-size.bmp"

# answer_box <title>: the box comes up, alone (no discard question), and
# Return closes it.
answer_box() {
    local id
    id=$(wait_window "$1" DIALOG)
    window_gone Clear DIALOG || fail "the discard question was asked for a paste that cannot happen"
    wait_active "$id"
    key Return
    wait_window_gone "$1" DIALOG
}

drawing_kept() {
    app_is_running || fail "$1: Mandoro has ended"
    expect_canvas has $PEN_RED "$1: the drawing"
}

open_file() {
    local dialog
    key ctrl+o
    answer_discard_yes
    dialog=$(wait_window "Open..." DIALOG)
    wait_active "$dialog"
    # A leading slash opens the chooser's location field.
    xdotool type --delay 20 "$1"
    key Return
    wait_window_gone "Open..." DIALOG
}

case_open_crasher() {
    open_file "$CRASHER"
    answer_box "Mandoro Error"
    drawing_kept "Open of the 44-byte GIF"
}

case_open_blower() {
    open_file "$BLOWER"
    answer_box "Mandoro Error"
    drawing_kept "Open of the BMP declaring 30000 x 20000 pixels"
}

# A progressive JPEG cut after its first scan, once shown blurred as if
# whole, is refused.
case_open_cut_short() {
    open_file "$PICTURES/jpeg-progressive-first-scan.jpg"
    answer_box "Mandoro Error"
    drawing_kept "Open of a progressive JPEG cut after its first scan"
}

case_paste_crasher() {
    offer "$CRASHER" image/png
    key ctrl+v
    answer_box "Mandoro Error"
    end_offer
    drawing_kept "Paste of the 44-byte GIF"
}

case_paste_text() {
    printf 'only words' | xclip -selection clipboard -i >/dev/null 2>&1
    wait_until "$E2E_TIMEOUT" clipboard_offers UTF8_STRING || fail "xclip does not offer the text"
    key ctrl+v
    answer_box Paste
    drawing_kept "Paste with only text on the clipboard"
}

# A picture, but of a type Mandoro does not read.
case_paste_tiff_only() {
    local tiff="$E2E_TMP/photo.tiff"
    convert -size 40x30 xc:#0000ff "$tiff"
    offer "$tiff" image/tiff
    key ctrl+v
    answer_box Paste
    end_offer
    drawing_kept "Paste with only image/tiff on the clipboard"
}

# Only files are read: a named pipe with no writer (which once froze the
# window until something wrote to it) and an endless device are refused at
# once.
case_open_named_pipe() {
    mkfifo "$E2E_TMP/pipe.png"
    open_file "$E2E_TMP/pipe.png"
    answer_box "Mandoro Error"
    drawing_kept "Open of a named pipe"
}

case_open_dev_zero() {
    open_file /dev/zero
    answer_box "Mandoro Error"
    drawing_kept "Open of /dev/zero"
}

# A picture that takes seconds to decode: the progress window comes up,
# Cancel (Escape) ends the decoding, no error is reported and the drawing
# stays.
case_cancel_slow_picture() {
    local progress
    python3 "$SCRIPTS/make-test-pictures.py" --slow "$E2E_TMP/slow.png"
    open_file "$E2E_TMP/slow.png"
    progress=$(wait_window "Opening Picture" DIALOG)
    wait_active "$progress"
    key Escape
    wait_window_gone "Opening Picture" DIALOG
    window_gone "Mandoro Error" DIALOG || fail "a cancelled Open reported an error"
    drawing_kept "Open cancelled while decoding"
}

CASES=(open_crasher open_blower open_cut_short paste_crasher paste_text paste_tiff_only
    open_named_pipe open_dev_zero cancel_slow_picture)
if (($#)); then CASES=("$@"); fi
run_cases "${CASES[@]}"
