#!/usr/bin/env bash
# At 200 % scale (GDK_SCALE=2) every window draws as at 100 %, only twice as
# large: the built program runs once at each scale on its own virtual X server
# with a window manager; the splash, the main window, the about box and the
# help window are captured, a stroke is drawn on the canvas and must lie under
# the pointer, and each 200 % capture, brought down to 100 % by
# averaging 2 x 2 blocks, must match the 100 % capture but for a few pixels
# (text is drawn sharper at 200 %, not merely larger).
#
# Usage: hidpi.sh MANDORO [FOLDER]; the captures are kept in FOLDER if given.
set -euo pipefail
binary=${1:-${MANDORO_BIN:?the program to test}}
work=$(mktemp -d)
keep=${2:-${E2E_OUT:-}}

xvfb=""
wm=""
app=""
cleanup() {
    for pid in $app $wm $xvfb; do kill "$pid" 2>/dev/null || true; done
    if [ -n "$keep" ]; then
        mkdir -p "$keep"
        cp "$work"/*.png "$keep"/ 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Polls a command until it succeeds, for at most 20 seconds.
wait_for() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

Xvfb -displayfd 3 -screen 0 2600x1800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
wait_for test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
wait_for xdpyinfo >/dev/null 2>&1 || fail "the X server does not answer"
openbox >/dev/null 2>&1 &
wm=$!
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window' || fail "openbox did not start"

found=""
find_window() { # a visible window with this exact title, other than $2
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "${2:-none}" | head -1 || true)
    [ -n "$found" ]
}
window_named() {
    wait_for find_window "$@" || fail "no window named '$1' appeared"
    echo "$found"
}
window_gone() {
    ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}
origin() { # absolute position of a window's top-left corner, as "x y"
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}'
}
# Captures a window once two captures in a row agree, so that it has finished
# painting.
capture() {
    local window=$1 out=$2
    import -window "$window" "$work/previous.png"
    for _ in $(seq 50); do
        sleep 0.1
        import -window "$window" "$out"
        if [ "$(compare -metric AE "$out" "$work/previous.png" null: 2>&1 || true)" = 0 ]; then
            return 0
        fi
        cp "$out" "$work/previous.png"
    done
    fail "$out never settled"
}

run_at_scale() {
    local scale=$1
    GDK_SCALE=$scale "$binary" >"$work/log$scale.txt" 2>&1 &
    app=$!

    local splash main about help x y
    splash=$(window_named Mandoro)
    xdotool mousemove 0 0
    capture "$splash" "$work/splash$scale.png"
    # The splash's Close button: 56 x 24 at (144, 168).
    read -r x y < <(origin "$splash")
    xdotool mousemove $((x + 172 * scale)) $((y + 180 * scale)) click 1
    main=$(window_named Mandoro "$splash")
    xdotool mousemove 0 0
    capture "$main" "$work/main$scale.png"

    # Help > About: the Help menu's title is about (222, 12) in the window;
    # About is its second item.
    read -r x y < <(origin "$main")
    xdotool mousemove $((x + 222 * scale)) $((y + 12 * scale)) click 1
    sleep 0.3
    xdotool key Down Down Return
    about=$(window_named "About Mandoro")
    xdotool mousemove 0 0
    capture "$about" "$work/about$scale.png"
    xdotool windowactivate --sync "$about" key alt+F4
    wait_for window_gone "About Mandoro" || fail "the about box did not close"

    xdotool windowactivate --sync "$main" key F1
    help=$(window_named "Mandoro Help")
    capture "$help" "$work/help$scale.png"
    xdotool windowactivate --sync "$help" key alt+F4
    wait_for window_gone "Mandoro Help" || fail "the help window did not close"

    # A stroke in the canvas's wedge, in the canvas's 300 x 300 logical
    # pixels: the canvas is the first of the two pictures at the window's
    # bottom right, and the wedge points up from its centre.
    # The help window has just closed: the stroke goes to the main window once
    # the window manager has made it the active one again and the window
    # stands still (read its place twice, a moment apart, until both agree).
    xdotool windowactivate --sync "$main"
    local place="" previous_place
    settled() {
        previous_place=$place
        place=$(origin "$main")
        [ -n "$previous_place" ] && [ "$place" = "$previous_place" ]
    }
    wait_for settled || fail "the main window does not stand still"
    read -r x y <<<"$place"
    local width height
    width=$(xwininfo -id "$main" | awk '/Width:/ {print $2}')
    height=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
    local cx=$((width / scale - 604 + 150)) cy=$((height / scale - 302 + 150))
    local points=(5 -130 10 -120 15 -110 20 -100 25 -90)
    # The press comes once the pointer is there, as a hand's would.
    xdotool mousemove --sync $((x + (cx + points[0]) * scale)) $((y + (cy + points[1]) * scale))
    xdotool mousedown 1
    for ((i = 2; i < ${#points[@]}; i += 2)); do
        xdotool mousemove $((x + (cx + points[i]) * scale)) $((y + (cy + points[i + 1]) * scale))
    done
    xdotool mouseup 1 mousemove 0 0
    # The canvas shows a stroke at its next refresh tick: wait for the pen's
    # red where the stroke began before the window is captured whole.
    stroke_shown() {
        import -window "$main" "$work/probe.png" &&
            c=$(convert "$work/probe.png" -format "%[hex:p{$1,$2}]" info:) && [ "${c:0:6}" = FF0000 ]
    }
    wait_for stroke_shown $(((cx + points[0]) * scale)) $(((cy + points[1]) * scale)) || true
    capture "$main" "$work/stroke$scale.png"
    # The stroke lies under the pointer: the pen's red at each point it passed.
    for ((i = 0; i < ${#points[@]}; i += 2)); do
        local px=$(((cx + points[i]) * scale)) py=$(((cy + points[i + 1]) * scale)) colour
        colour=$(convert "$work/stroke$scale.png" -format "%[hex:p{$px,$py}]" info:)
        [ "${colour:0:6}" = FF0000 ] ||
            fail "at $((scale * 100)) % the stroke is not under the pointer at ($px, $py): $colour"
    done

    kill "$app"
    wait "$app" 2>/dev/null || true
    app=""
}

# Compares one window's captures. The 200 % capture is averaged down to 100 %;
# a pixel counts as differing when it is more than 20 % off every pixel of the
# 100 % capture within one pixel of it, which lets text that is shaped a
# little differently at the larger size pass, but not a stray line, a thinner
# or thicker border or a fragment on a flat area. tolerance: the share of
# pixels, in per mille, that may differ; slack: by how many pixels the
# window's size may differ from twice its 100 % size (then the common part is
# compared); rows: compare only this many rows from the top.
compare_window() {
    local name=$1 tolerance=$2 slack=${3:-0} rows=${4:-0}
    local one="$work/${name}1.png" two="$work/${name}2.png" down="$work/${name}2down.png"
    local size1 size2
    size1=$(identify -format "%wx%h" "$one")
    size2=$(identify -format "%wx%h" "$two")
    local w1=${size1%x*} h1=${size1#*x} w2=${size2%x*} h2=${size2#*x}
    if [ $((w2 - 2 * w1)) -gt $((2 * slack)) ] || [ $((2 * w1 - w2)) -gt $((2 * slack)) ] ||
        [ $((h2 - 2 * h1)) -gt $((2 * slack)) ] || [ $((2 * h1 - h2)) -gt $((2 * slack)) ]; then
        echo "FAIL: $name is $size2 at 200 %, not twice $size1" >&2
        failures=$((failures + 1))
        return
    fi
    local w=$((w1 < w2 / 2 ? w1 : w2 / 2)) h=$((h1 < h2 / 2 ? h1 : h2 / 2))
    [ "$rows" -gt 0 ] && [ "$rows" -lt "$h" ] && h=$rows
    convert "$one" -crop "${w}x${h}+0+0" +repage "$one"
    convert "$two" -crop "$((2 * w))x$((2 * h))+0+0" +repage -filter box -resize 50% "$down"
    local masks=()
    for dy in -1 0 1; do
        for dx in -1 0 1; do
            local shifted="$work/shift.png" mask="$work/mask${dx}_${dy}.png"
            convert "$one" -roll "$(printf '%+d%+d' "$dx" "$dy")" "$shifted"
            compare -fuzz 20% -metric AE -compose src -highlight-color white -lowlight-color black \
                "$shifted" "$down" "$mask" 2>/dev/null || true
            masks+=("$mask")
        done
    done
    convert "${masks[@]}" -evaluate-sequence min "$work/${name}diff.png"
    local differing
    differing=$(convert "$work/${name}diff.png" -colorspace gray -format "%[fx:round(mean*w*h)]" info:)
    local allowed=$((w * h * tolerance / 1000))
    echo "$name: $differing of $((w * h)) pixels differ (at most $allowed allowed)"
    if [ "$differing" -gt "$allowed" ]; then
        echo "FAIL: $name at 200 % differs from its 100 % look in $differing pixels (see ${name}diff.png)" >&2
        failures=$((failures + 1))
    fi
}

run_at_scale 1
run_at_scale 2
# The about box and the help window are mostly text, the most of it small.
failures=0
compare_window splash 2
compare_window main 1
compare_window stroke 1
compare_window about 15
# The help window sizes itself to its page, which the toolkit lays out a
# little differently at each scale, and its outer size includes the window
# manager's frame, which does not grow with the scale (and which the toolkit
# learns only after the window is shown, so the height varies by a few pixels
# from run to run, and the page's lines wrap at different words). Its top,
# the title and the first heading, is the same at both scales.
compare_window help 30 16 60
[ "$failures" -eq 0 ] || exit 1
echo "all windows at 200 % match their 100 % look"
