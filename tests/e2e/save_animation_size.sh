#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Save Animation at a larger size, chosen from the keyboard in the save
# dialog: Alt+6 picks 600 x 600 under the file chooser. The animated GIF is
# read back with another program: 360 frames of that size, and its first
# frame, scaled down, is the view on screen.
source "$(dirname "$0")/lib.sh"

start_main
draw_stroke
view="$E2E_TMP/view.png"
wait_still 10 "$view" grab "$MAIN" "$SCOPE_X" "$SCOPE_Y" "$PICTURE_SIZE" "$PICTURE_SIZE" ||
    fail "the kaleidoscope did not settle"

gif="$E2E_TMP/large.gif"
key ctrl+m
dialog=$(wait_window "Save Animation\.\.\." DIALOG)
wait_active "$dialog"
# The size first: once a name is typed, the name field's completion may
# hold the keyboard. Alt+N takes the keyboard back to the name.
key alt+6
key alt+n ctrl+a
xdotool type --delay 20 "$gif"
# The name field may first offer a completion, which takes a Return of its
# own.
for attempt in 1 2 3; do
    key Return
    wait_until 3 window_gone "Save Animation\.\.\." DIALOG && break
done
window_gone "Save Animation\.\.\." DIALOG || fail "the save dialog did not take the name $gif"
started=$SECONDS
wait_until 300 test -s "$gif" || fail "no animation written to $gif"
wait_window_gone "Save Animation" "" 60
took=$((SECONDS - started))

[[ "$(head -c 6 "$gif")" == GIF89a ]] || fail "$gif is not a GIF89a file"
# The size of every frame's page, without decoding 360 large pictures; whole
# outputs are read before they are searched (pipefail).
sizes=$(identify -ping -format '%W %H\n' "$gif" | sort | uniq -c)
[[ "$(tr -s ' ' <<<"$sizes" | sed 's/^ //')" == "360 600 600" ]] ||
    fail "the frames are not 360 of 600 x 600: $sizes"
first="$E2E_TMP/first.png"
convert "${gif}[0]" -filter Box -resize "${PICTURE_SIZE}x${PICTURE_SIZE}" "$first"
differing=$(compare -metric AE -fuzz 15% "$first" "$view" null: 2>&1 || true)
((${differing%%.*} < PICTURE_SIZE * PICTURE_SIZE / 50)) ||
    fail "the first frame, scaled down, differs from the view in $differing pixels"
log "passed: 360 frames of 600 x 600 in ${took} s, $(stat -c %s "$gif") bytes"
