#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# At 200 % scale (GDK_SCALE=2) every window draws as at 100 %, only twice as
# large: the built program runs once at each scale; the splash, the main
# window, the about box and the help window are captured, strokes are drawn
# on the canvas and must lie under the pointer, a straight one with edges as
# sharp as the screen's pixels (not a 300-pixel canvas blown up), and each 200 % capture,
# brought down to 100 % by averaging 2 x 2 blocks, must match the 100 %
# capture but for a few pixels (text is drawn sharper at 200 %, not merely
# larger). The captures stay in E2E_OUT.
E2E_SCREEN=2600x1800x24
E2E_TIMEOUT=${E2E_TIMEOUT:-20}
source "$(dirname "$0")/lib.sh"

# Captures a window once two captures in a row agree, so that it has
# finished painting.
capture() {
    wait_still 5 "$2" import -window "$1" || fail "$2 never settled"
}

# A point of a window on the screen, in the window's own logical pixels.
screen_point() {
    window_geometry "$1" || fail "window $1 is gone"
    echo $((WX + $2 * scale)) $((WY + $3 * scale))
}

run_at_scale() {
    scale=$1
    GDK_SCALE=$scale app_start

    local splash main about help
    splash=$(wait_window Mandoro DIALOG)
    xdotool mousemove 0 0
    capture "$splash" "$E2E_OUT/splash$scale.png"
    close_splash "$scale"
    main=$(wait_window "$MAIN_TITLE" NORMAL)
    wait_active "$main"
    xdotool mousemove 0 0
    capture "$main" "$E2E_OUT/main$scale.png"

    key alt+h a
    about=$(wait_window "About Mandoro" DIALOG)
    wait_active "$about"
    capture "$about" "$E2E_OUT/about$scale.png"
    key alt+F4
    wait_window_gone "About Mandoro" DIALOG

    activate "$main"
    key F1
    help=$(wait_window "Mandoro Help")
    wait_active "$help"
    capture "$help" "$E2E_OUT/help$scale.png"
    key alt+F4
    wait_window_gone "Mandoro Help"

    # A stroke in the canvas's wedge, in the canvas's 300 x 300 logical
    # pixels: the wedge points up from the centre of the canvas, the left one
    # of the two grey-framed pictures.
    # The help window has just closed: the stroke goes to the main window once
    # the window manager has made it the active one again and the window
    # stands still (read its place twice, a moment apart, until both agree).
    activate "$main"
    wait_still "$E2E_TIMEOUT" "$E2E_TMP/place" window_place "$main" ||
        fail "the main window does not stand still"
    locate_pictures "$main"
    local cx=$(((CANVAS_X + PICTURE_SIZE / 2) / scale)) cy=$(((CANVAS_Y + PICTURE_SIZE / 2) / scale))
    local points=(5 -130 10 -120 15 -110 20 -100 25 -90) i
    # The press comes once the pointer is there, as a hand's would.
    xdotool mousemove --sync $(screen_point "$main" $((cx + points[0])) $((cy + points[1])))
    xdotool mousedown 1
    for ((i = 2; i < ${#points[@]}; i += 2)); do
        xdotool mousemove $(screen_point "$main" $((cx + points[i])) $((cy + points[i + 1])))
    done
    xdotool mouseup 1 mousemove 0 0
    # The stroke lies under the pointer: the pen's red at each point it
    # passed, once the canvas has taken in every move (it shows a stroke at
    # its next refresh tick, later on a busy machine).
    stroke_under_pointer() {
        local i
        for ((i = 0; i < ${#points[@]}; i += 2)); do
            pixel_is "$main" $(((cx + points[i]) * scale)) $(((cy + points[i + 1]) * scale)) \
                $PEN_RED 0 || return 1
        done
    }
    if ! wait_until "$E2E_TIMEOUT" stroke_under_pointer; then
        for ((i = 0; i < ${#points[@]}; i += 2)); do
            local px=$(((cx + points[i]) * scale)) py=$(((cy + points[i + 1]) * scale))
            pixel_is "$main" "$px" "$py" $PEN_RED 0 ||
                fail "at $((scale * 100)) % the stroke is not under the pointer at ($px, $py):" \
                    "#$(pixel "$main" "$px" "$py")"
        done
    fi

    # A straight stroke with a pen three pixels wide (Tab goes from the
    # Rotation slider, which has the focus since the start, past the Slices
    # slider to the Pen Width one; Left takes it from 4 to 3), its edges
    # half-way across a pixel of the canvas: at 200 % they must fall on whole
    # pixels of the screen, as drawn at its resolution, where a canvas of
    # 300 pixels blown up would blur each over two.
    key Tab Tab Left
    local row=-70 xs=(6 12 18 24) column=15
    xdotool mousemove --sync $(screen_point "$main" $((cx + xs[0])) $((cy + row)))
    xdotool mousedown 1
    for ((i = 1; i < ${#xs[@]}; i++)); do
        xdotool mousemove $(screen_point "$main" $((cx + xs[i])) $((cy + row)))
    done
    xdotool mouseup 1 mousemove 0 0
    wait_until "$E2E_TIMEOUT" pixel_is "$main" $(((cx + column) * scale)) $(((cy + row) * scale)) \
        $PEN_RED 0 || fail "at $((scale * 100)) % the straight stroke is not under the pointer"
    if ((scale == 2)); then
        crisp_edges "$main" $(((cx + column) * scale)) $(((cy + row - 8) * scale)) $((16 * scale)) \
            $((3 * scale))
    fi
    capture "$main" "$E2E_OUT/stroke$scale.png"

    app_kill
}

# crisp_edges <id> <x> <y> <height> <ink rows>: down the column from (x, y),
# a stroke crosses the white wedge as so many rows of the pen's red, with at
# most one row on each side that is neither red nor white.
crisp_edges() {
    local column="$E2E_TMP/column.png" ink=0 between=0 colour
    grab "$1" "$2" "$3" 1 "$4" "$column" || fail "cannot read the canvas"
    while read -r colour; do
        case "$colour" in
        "#FF0000") ink=$((ink + 1)) ;;
        "#FFFFFF") ;;
        *) between=$((between + 1)) ;;
        esac
    done < <(convert "$column" -depth 8 txt:- | awk 'NR > 1 { print $3 }')
    cp "$column" "$E2E_OUT/column.png"
    ((ink == $5)) || fail "the straight stroke is $ink pixels of the screen thick, not $5 (see column.png)"
    ((between <= 2)) || fail "the straight stroke's edges are blurred over $between pixels of the screen," \
        "not one on each side (see column.png)"
    log "the straight stroke is $ink pixels thick with $between pixels of edge"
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
    local one="$E2E_OUT/${name}1.png" two="$E2E_OUT/${name}2.png" down="$E2E_TMP/${name}2down.png"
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
            local shifted="$E2E_TMP/shift.png" mask="$E2E_TMP/mask${dx}_${dy}.png"
            convert "$one" -roll "$(printf '%+d%+d' "$dx" "$dy")" "$shifted"
            compare -fuzz 20% -metric AE -compose src -highlight-color white -lowlight-color black \
                "$shifted" "$down" "$mask" 2>/dev/null || true
            masks+=("$mask")
        done
    done
    convert "${masks[@]}" -evaluate-sequence min "$E2E_OUT/${name}diff.png"
    local differing
    differing=$(convert "$E2E_OUT/${name}diff.png" -colorspace gray -format "%[fx:round(mean*w*h)]" info:)
    local allowed=$((w * h * tolerance / 1000))
    echo "$name: $differing of $((w * h)) pixels differ (at most $allowed allowed)"
    if [ "$differing" -gt "$allowed" ]; then
        echo "FAIL: $name at 200 % differs from its 100 % look in $differing pixels (see ${name}diff.png)" >&2
        failures=$((failures + 1))
    fi
}

e2e_session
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
