#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# File > Export as a user meets it, from the keyboard alone: a stroke drawn
# with the mouse, Ctrl+Shift+E, a name typed without extension into the file
# dialog, the size typed into the export dialog, Return. The file is a PNG
# of that size which, scaled down, looks like the kaleidoscope on the
# screen. Then a size out of range is refused with a message, the dialog
# stays, and a JPEG name with a good size gives a JPEG of that size.
# Last, a large picture opened from the command line and exported as SVG and
# PDF at 2400 pixels: each holds the picture once, at its own 2400 pixels.
source "$(dirname "$0")/lib.sh"

SAVE_TITLE="Export..."

# The export dialog, once shown and with the keyboard; CHOICES holds it.
wait_choices() {
    CHOICES=$(wait_window Export DIALOG)
    wait_active "$CHOICES"
}

# export_as <path> <size>: Ctrl+Shift+E, the path into the file dialog, then
# the size into the export dialog, over what it shows, and Return.
export_as() {
    wait_active "$MAIN"
    key ctrl+shift+e
    answer_save_dialog "$1" find_window Export DIALOG ||
        fail "the file dialog of Export did not take the name $1"
    wait_choices
    key ctrl+a
    xdotool type --delay 20 "$2"
    key Return
}

# Two windows titled Export: the export dialog and its message.
export_message_shown() {
    (($(xdotool search --onlyvisible --name '^Export$' 2>/dev/null | wc -l) >= 2))
}

export_message_gone() {
    ! export_message_shown
}

# expect_picture <path> <type> <size> <what>: the whole file is there and
# is a picture of that type and size.
expect_picture() {
    wait_until 60 test -s "$1" || fail "$4: no file written to $1"
    wait_window_gone Export DIALOG 60
    local seen
    seen=$(identify -format '%m %w %h' "$1" 2>&1) || fail "$4: $1 is not a picture: $seen"
    [[ "$seen" == "$2 $3 $3" ]] || fail "$4: $1 is '$seen', want '$2 $3 $3'"
}

start_main
draw_stroke

log "Ctrl+Shift+E, a name without extension, 600 pixels"
export_as "$E2E_TMP/kaleidoscope" 600
png="$E2E_TMP/kaleidoscope.png"
expect_picture "$png" PNG 600 "a PNG exported by keyboard"

# Scaled down with a box filter, the export is the kaleidoscope on the
# screen but for the strokes' anti-aliased edges.
wait_still "$E2E_TIMEOUT" "$E2E_TMP/screen.png" \
    grab "$MAIN" "$SCOPE_X" "$SCOPE_Y" "$PICTURE_SIZE" "$PICTURE_SIZE" ||
    fail "the kaleidoscope on the screen does not settle"
convert "$png" -alpha off -filter box -resize "${PICTURE_SIZE}x${PICTURE_SIZE}" "$E2E_TMP/small.png"
differing=$(compare -metric AE -fuzz 25% "$E2E_TMP/small.png" "$E2E_TMP/screen.png" null: 2>&1 || true)
[[ "$differing" =~ ^[0-9]+$ ]] || fail "cannot compare the export with the screen: $differing"
# Measured: a few pixels differ by more than 20 %, about 1 % by more than
# 10 %, all on the edges of the strokes; a stroke out of place would leave
# thousands.
((differing * 200 <= PICTURE_SIZE * PICTURE_SIZE)) || {
    cp "$E2E_TMP/small.png" "$E2E_OUT/export-small.png"
    cp "$E2E_TMP/screen.png" "$E2E_OUT/screen.png"
    fail "scaled down, the export differs from the kaleidoscope on the screen in $differing pixels"
}

log "a size out of range is refused; the dialog stays for another"
export_as "$E2E_TMP/big.jpg" 100
wait_until "$E2E_TIMEOUT" export_message_shown || fail "no message refused the size 100"
key Return
wait_until "$E2E_TIMEOUT" export_message_gone || fail "the message about the size did not close"
wait_active "$CHOICES"
[[ ! -e "$E2E_TMP/big.jpg" ]] || fail "a refused size wrote a file"
# The refused size is selected: typing replaces it.
xdotool type --delay 20 1200
key Return
expect_picture "$E2E_TMP/big.jpg" JPEG 1200 "a JPEG after a refused size"

log "a 2400-pixel picture opened, exported as SVG and PDF at 2400"
app_kill
big="$E2E_TMP/large.png"
# Detail of a pixel, which only its own pixels hold.
convert -size 2400x2400 gradient:'#203080-#f0d060' \( -size 2400x2400 pattern:gray50 \) \
    -compose multiply -composite -depth 8 "$big" ||
    fail "cannot make the large picture"
start_main "$big"
export_as "$E2E_TMP/sharp.svg" 2400
svg="$E2E_TMP/sharp.svg"
wait_until 60 test -s "$svg" || fail "no SVG written"
wait_window_gone Export DIALOG 60
images=$(grep -o 'data:image/png;base64,[^"]*' "$svg" | wc -l)
((images == 1)) || fail "the SVG holds $images pictures, want 1"
grep -o 'data:image/png;base64,[^"]*' "$svg" | cut -d, -f2 | base64 -d >"$E2E_TMP/held.png"
held=$(identify -format '%w %h' "$E2E_TMP/held.png" 2>&1)
[[ "$held" == "2400 2400" ]] || fail "the SVG holds the picture at '$held', want '2400 2400'"
export_as "$E2E_TMP/sharp.pdf" 2400
pdf="$E2E_TMP/sharp.pdf"
wait_until 60 test -s "$pdf" || fail "no PDF written"
wait_window_gone Export DIALOG 60
# One line for each time the picture is drawn: all of one object, 2400 x
# 2400.
held=$(pdfimages -list "$pdf" | awk 'NR > 2 { print $4, $5, $11 }' | sort -u)
[[ "$(wc -l <<<"$held")" == 1 && "$held" == "2400 2400 "* ]] ||
    fail "the PDF holds the pictures '$held', want one of 2400 x 2400"

log "passed: PNG $(stat -c %s "$png") bytes, $differing pixels off the screen; JPEG $(stat -c %s "$E2E_TMP/big.jpg") bytes; SVG $(stat -c %s "$svg") and PDF $(stat -c %s "$pdf") bytes with a 2400-pixel picture"
