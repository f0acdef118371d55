#!/usr/bin/env bash
# End to end: Save Animation as a user meets it. Starts the built program on
# an X server of its own with a window manager, closes the splash, draws a
# stroke with the mouse, chooses File > Save Animation, types a file name into
# the save dialog and waits for the animated GIF: 360 frames, looping.
#
# Usage: save_animation.sh path/to/mandoro
set -euo pipefail
binary=$(realpath "${1:-${MANDORO_BIN:?the program to test}}")
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$work/failure.png" 2>/dev/null &&
        cp "$work/failure.png" "${TMPDIR:-/tmp}/save_animation_failure.png" &&
        echo "screen saved in ${TMPDIR:-/tmp}/save_animation_failure.png" >&2
    exit 1
}

# Polls a command until it succeeds, up to the given seconds.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}

# The X server picks a free display and tells which.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
number=$(cat "$work/display")
export DISPLAY=:$number
wait_for 10 xdpyinfo || fail "X server does not answer"
openbox >/dev/null 2>&1 &
pids+=($!)
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window' ||
    fail "window manager did not start"

cd "$work"
"$binary" >"$work/program.log" 2>&1 &
pids+=($!)

# The id of a visible window with that title and at least that width.
window_id() {
    local title=$1 width=${2:-0} deadline=$((SECONDS + 15)) id
    while [ $SECONDS -lt $deadline ]; do
        for id in $(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$id")"
            if [ "$WIDTH" -ge "$width" ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# The splash comes first, also titled Mandoro; its Close button sits at
# (144, 168), 56 x 24.
splash=$(window_id '^Mandoro$') || fail "no splash"
eval "$(xdotool getwindowgeometry --shell "$splash")"
xdotool mousemove $((X + 172)) $((Y + 180)) click 1

# The main window is far wider than the splash.
main=$(window_id '^Mandoro$' 700) || fail "no main window"
eval "$(xdotool getwindowgeometry --shell "$main")"
# The canvas is the first of the two 300 x 300 pictures, right of the
# controls, 2 pixels from the bottom.
cx=$((X + WIDTH - 604 + 150))
cy=$((Y + HEIGHT - 302 + 150))
xdotool mousemove $((cx - 90)) $((cy - 70)) mousedown 1
for dx in -60 -30 0 30 60 90; do
    xdotool mousemove $((cx + dx)) $((cy - 70))
done
xdotool mouseup 1

# File > Save Animation from the keyboard: F10 opens the File menu, the
# fifth item is Save Animation. (Ctrl+M, like every shortcut of the window's
# accelerator table, does not reach the program from outside yet; that is
# being mended separately.)
xdotool windowactivate --sync "$main" key F10
xdotool key Down Down Down Down Down Return
dialog=$(window_id '^Save\.\.\.$') || fail "File > Save Animation opened no save dialog"
target="$work/turn.gif"
# The name field of the save dialog takes a whole path.
xdotool windowactivate --sync "$dialog" key ctrl+a
xdotool type --delay 20 "$target"
# The name field may first offer a completion, which takes a Return of its own.
dialog_gone() {
    local state
    state=$(xwininfo -id "$dialog" 2>/dev/null || true)
    ! grep -q IsViewable <<<"$state"
}
for _ in 1 2 3; do
    xdotool key Return
    wait_for 3 dialog_gone && break
done
dialog_gone || fail "the save dialog did not take the name"

# The progress dialog comes and goes; the file appears once it is whole.
wait_for 60 test -s "$target" || fail "no animation written"
[ "$(head -c 6 "$target")" = "GIF89a" ] || fail "not a GIF89a file"
# Whole outputs are read before they are searched: with pipefail, a grep -q
# that stops early would fail the command that feeds it.
frames=$(identify "$target" | wc -l)
[ "$frames" -eq 360 ] || fail "$frames frames, want 360"
delays=$(identify -format '%T\n' "$target" | sort -u)
[ "$delays" = 6 ] || fail "delays are not all 6/100 s: $delays"
first=$(identify -verbose "${target}[0]" 2>/dev/null)
grep -qi 'Iterations: 0' <<<"$first" || fail "does not loop for ever"
# The stroke is in it: the first frame has colours besides white and the
# border grey.
colours=$(convert "$target[0]" -format '%k' info:)
[ "$colours" -gt 2 ] || fail "the first frame shows no drawing ($colours colours)"
echo "PASS: $frames frames, $(stat -c %s "$target") bytes"
