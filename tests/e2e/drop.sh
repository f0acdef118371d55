#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Picture files dragged from another program's window and dropped on
# Mandoro's, as from a file manager: the picture opens as File > Open opens
# it, after the same question; of several files the first opens and the user
# is told so; a file that is not a picture brings Open's error box.
E2E_TIMEOUT=${E2E_TIMEOUT:-15}
source "$(dirname "$0")/lib.sh"
: "${E2E_DRAG_SOURCE:?E2E_DRAG_SOURCE must name the drag source program}"

GREEN=00c000
BLUE=0000ff
SOURCE_PID=""

stop_source() {
    stop_process "$SOURCE_PID"
    SOURCE_PID=""
}

# The drag may start only after the pointer has reached the window, and the
# window is asked whether it takes the files only when the pointer moves
# over it: a hand held on the spot trembles.
wiggle_until_accepted() {
    xdotool mousemove_relative --sync 1 0 mousemove_relative --sync -- -1 0
    grep -q "accepted" "$E2E_TMP/source.log"
}

# drag_files <x> <y> <files...>: drags the files from another program's
# window to the point (x, y) of the main window and lets go there once the
# window under the pointer has answered that it takes them.
drag_files() {
    local x=$1 y=$2 source i steps=12 moves=()
    shift 2
    "$E2E_DRAG_SOURCE" "$@" >"$E2E_TMP/source.log" 2>&1 &
    SOURCE_PID=$!
    source=$(wait_window "Drag source" NORMAL)
    window_geometry "$MAIN" || fail "the main window is gone"
    local to_x=$((WX + x)) to_y=$((WY + y))
    press_at "$source" 80 60
    local from_x=$((WX + 80)) from_y=$((WY + 60))
    for ((i = 1; i <= steps; i++)); do
        moves+=(mousemove --sync $((from_x + (to_x - from_x) * i / steps))
            $((from_y + (to_y - from_y) * i / steps)))
    done
    xdotool "${moves[@]}"
    wait_until "$E2E_TIMEOUT" grep -q "drag began" "$E2E_TMP/source.log" ||
        fail "no drag began in the other program"
    wait_until "$E2E_TIMEOUT" wiggle_until_accepted ||
        fail "Mandoro's window did not take the files dragged over it: $(cat "$E2E_TMP/source.log")"
    xdotool mouseup 1
    wait_until "$E2E_TIMEOUT" grep -q "drag ended" "$E2E_TMP/source.log" ||
        fail "the drag from the other program did not end"
    grep -q "drag failed" "$E2E_TMP/source.log" && fail "the drop failed: $(cat "$E2E_TMP/source.log")"
    stop_source
}

# answer_box <title>: Return on the box. The box comes up while the other
# program may still hold the keyboard, so the user first brings it forward.
answer_box() {
    local id
    id=$(wait_window "$1" DIALOG)
    activate "$id"
    key Return
    wait_window_gone "$1" DIALOG
}

start_main
convert -size 80x60 "xc:#$GREEN" "$E2E_TMP/green field.png"
convert -size 80x60 "xc:#$BLUE" "$E2E_TMP/blue.jpg"
echo "only words" >"$E2E_TMP/notes.txt"

log "a picture dropped on the canvas, over a drawing"
draw_stroke
drag_files $((CANVAS_X + 150)) $((CANVAS_Y + 150)) "$E2E_TMP/green field.png"
answer_box Clear
expect_canvas has $GREEN "the dropped picture"

log "two files dropped on the kaleidoscope: the first opens"
drag_files $((SCOPE_X + 150)) $((SCOPE_Y + 150)) "$E2E_TMP/blue.jpg" "$E2E_TMP/green field.png"
answer_box "Mandoro Information"
expect_canvas has $BLUE "the first of the dropped files"
expect_canvas lacks $GREEN "the first of the dropped files"

log "a file that is not a picture"
drag_files $((CANVAS_X + 150)) $((CANVAS_Y + 150)) "$E2E_TMP/notes.txt"
answer_box "Mandoro Error"
app_is_running || fail "Mandoro ended after a dropped file that is not a picture"
expect_canvas has $BLUE "the picture after a dropped file that is not a picture"
log "passed"
