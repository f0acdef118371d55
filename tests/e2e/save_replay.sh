#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Save Replay as a user meets it: strokes drawn with the mouse, File > Save
# Replay chosen from the keyboard by its mnemonic, a file name typed into the
# save dialog, and the animated GIF read back with another program: the
# background alone first, the stroke coming in, every frame showing something
# new (a stroke the view does not show takes none), the finished picture as
# the screen shows it held for two seconds at the end, within ten seconds.
source "$(dirname "$0")/lib.sh"

# grab_view <file>: the kaleidoscope as the screen shows it, once it has
# settled.
grab_view() {
    wait_still 10 "$1" grab "$MAIN" "$SCOPE_X" "$SCOPE_Y" "$PICTURE_SIZE" "$PICTURE_SIZE" ||
        fail "the kaleidoscope did not settle"
}

# same_as_view <frame> <view> <what>: the same within the GIF's palette.
same_as_view() {
    local differing
    differing=$(compare -metric AE -fuzz 15% "$1" "$2" null: 2>&1 || true)
    ((${differing%%.*} < PICTURE_SIZE * PICTURE_SIZE / 50)) ||
        fail "$3 differs from the view on screen in $differing pixels"
}

# upper_half_has <RRGGBB>: the canvas's upper half shows the colour.
upper_half_has() {
    has_colour "$MAIN" "$CANVAS_X" "$CANVAS_Y" "$PICTURE_SIZE" $((PICTURE_SIZE / 2)) "$1"
}

# lower_half_differs <picture>: the canvas's lower half is no longer the
# picture (the veil over it hides the pen's own colour).
lower_half_differs() {
    local now="$E2E_TMP/lower-now.png" differing
    grab "$MAIN" "$CANVAS_X" $((CANVAS_Y + PICTURE_SIZE / 2)) "$PICTURE_SIZE" $((PICTURE_SIZE / 2)) "$now" ||
        return 1
    differing=$(compare -metric AE "$1" "$now" null: 2>&1 || true)
    ((${differing%%.*} > 50))
}

start_main
bare="$E2E_TMP/bare.png"
grab_view "$bare"
# First a stroke across the lower half, where the view does not look at the
# start (its wedge points up): it must not hold the replay on the background.
lower="$E2E_TMP/lower.png"
grab "$MAIN" "$CANVAS_X" $((CANVAS_Y + PICTURE_SIZE / 2)) "$PICTURE_SIZE" $((PICTURE_SIZE / 2)) "$lower"
drag "$MAIN" $((CANVAS_X + 60)) $((CANVAS_Y + 215)) $((CANVAS_X + 240)) $((CANVAS_Y + 235))
wait_until "$E2E_TIMEOUT" lower_half_differs "$lower" || fail "the stroke across the lower half is not on the canvas"
upper_half_has "$PEN_RED" && fail "the stroke across the lower half shows in the upper half"
drag "$MAIN" $((CANVAS_X + STROKE[0])) $((CANVAS_Y + STROKE[1])) \
    $((CANVAS_X + STROKE[2])) $((CANVAS_Y + STROKE[3]))
wait_until "$E2E_TIMEOUT" upper_half_has "$PEN_RED" || fail "the stroke in the wedge is not on the canvas"
view="$E2E_TMP/view.png"
grab_view "$view"

# Alt+F opens the File menu, and R, Save Replay's mnemonic, chooses it
# wherever in the menu it stands.
key alt+f
key r
gif="$E2E_TMP/replay.gif"
SAVE_TITLE="Save Replay\.\.\."
answer_save_dialog "$gif" window_gone "$SAVE_TITLE" DIALOG || fail "the save dialog did not take the name $gif"
wait_until 60 test -s "$gif" || fail "File > Save Replay: no animation written to $gif"
wait_window_gone "Save Replay" "" 60
[[ "$(head -c 6 "$gif")" == GIF89a ]] || fail "$gif is not a GIF89a file"

# Whole outputs are read before they are searched (pipefail).
frames=$(identify "$gif" | wc -l)
((frames >= 3 && frames <= 51)) || fail "the replay has $frames frames, want 3 to 51"
mapfile -t delays < <(identify -format '%T\n' "$gif")
((${#delays[@]} == frames)) || fail "the replay's delays do not match its frames"
((delays[frames - 1] == 200)) || fail "the finished picture shows ${delays[frames - 1]}/100 s, want 2 s"
total=0
for ((f = 0; f < frames - 1; f++)); do
    ((delays[f] == delays[0] && delays[f] >= 10 && delays[f] <= 50)) ||
        fail "frame $f shows ${delays[f]}/100 s, not a few frames a second"
    total=$((total + delays[f]))
done
((total <= 1000)) || fail "the strokes take $total/100 s, more than ten seconds"

# Every frame whole, as a viewer shows it.
convert "$gif" -coalesce "$E2E_TMP/frame-%02d.png"
first="$E2E_TMP/frame-00.png"
last="$E2E_TMP/frame-$(printf %02d $((frames - 1))).png"
red_first=$(file_count_colour "$first" "$PEN_RED" 10)
((red_first == 0)) || fail "the first frame shows the stroke ($red_first red pixels)"
same_as_view "$first" "$bare" "the first frame (the background alone)"
# Every frame shows something new: no frame is the one before again.
for ((f = 1; f < frames; f++)); do
    differing=$(compare -metric AE "$E2E_TMP/frame-$(printf %02d $((f - 1))).png" \
        "$E2E_TMP/frame-$(printf %02d $f).png" null: 2>&1 || true)
    ((${differing%%.*} > 0)) || fail "frame $f shows nothing new: it is frame $((f - 1)) again"
done
red_last=$(file_count_colour "$last" "$PEN_RED" 10)
((red_last > 50)) || fail "the last frame does not show the stroke ($red_last red pixels)"
same_as_view "$last" "$view" "the last frame (the finished picture)"
log "passed: $frames frames, ${total}/100 s of strokes, $(stat -c %s "$gif") bytes"
