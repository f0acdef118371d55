#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drawing on the kaleidoscope itself: a stroke across slice edges shows in
# every slice, mirrored copies included, and the canvas's wedge holds it
# folded back; Undo hides it and brings it back; a drag outside the circle
# draws nothing; a drag out of the circle and back in draws nothing across
# the gap and is gone with one Ctrl+Z.
source "$(dirname "$0")/lib.sh"

# A point of a picture, from its centre, at a radius in the pictures' own
# 300-pixel units and an angle (degrees, clockwise from the right, so 270 is
# straight up): sets PX, PY.
polar() {
    read -r PX PY < <(awk -v r="$1" -v a="$2" -v s="$PICTURE_SIZE" \
        'BEGIN { t = a * atan2(0, -1) / 180; k = s / 300;
                 printf "%d %d\n", s / 2 + r * k * cos(t), s / 2 + r * k * sin(t) }')
}

# The stroke runs straight from 250 to 310 degrees at radius 100, so at
# angle a it lies at radius 100 cos 30 / cos(a - 280): prints that.
stroke_radius() {
    awk -v a="$1" 'BEGIN { printf "%.3f\n", 86.603 / cos((a - 280) * atan2(0, -1) / 180) }'
}

# Sets PX, PY to the stroke's point at an angle.
on_stroke() {
    polar "$(stroke_radius "$1")" "$1"
}

# red_near <x> <y>: ink in the 3 x 3 pixels round a point of the window.
red_near() {
    has_colour "$MAIN" $(($1 - 1)) $(($2 - 1)) 3 3 "$PEN_RED" 12
}

expect_red_near() {
    wait_until "$E2E_TIMEOUT" red_near "$1" "$2" ||
        fail "$3: no ink round ($1,$2); the window shows #$(pixel "$MAIN" "$1" "$2") there"
}

# ink_missing <picture file> <x,y,...>...: prints the points with no ink in
# the 3 x 3 pixels round them, all in one pass over the picture.
ink_missing() {
    local file=$1
    shift
    convert "$file" -depth 8 txt:- | awk -v points="$*" '
        BEGIN { n = split(points, list, " ") }
        /^[0-9]/ {
            split($1, xy, /[,:]/)
            split($2, rgb, /[(),]/)
            if (rgb[2] > 200 && rgb[3] < 90 && rgb[4] < 90) ink[xy[1] "," xy[2]] = 1
        }
        END {
            for (i = 1; i <= n; i++) {
                split(list[i], p, ",")
                found = 0
                for (dx = -1; dx <= 1; dx++)
                    for (dy = -1; dy <= 1; dy++)
                        if ((p[1] + dx) "," (p[2] + dy) in ink) found = 1
                if (!found) printf "%s ", list[i]
            }
        }'
}

# steps_to <x1> <y1> <x2> <y2>: moves the pointer in steps along a straight
# line in the main window (whose place window_geometry has read), each step
# waiting for the pointer.
steps_to() {
    local i moves=()
    for ((i = 1; i <= 10; i++)); do
        moves+=(mousemove --sync $((WX + $1 + ($3 - $1) * i / 10))
            $((WY + $2 + ($4 - $2) * i / 10)))
    done
    xdotool "${moves[@]}"
}

# out_and_back <ax> <ay> <ox> <oy> <bx> <by>: for a drag from a inside the
# circle out to o and back in to b, prints as x,y: a point just inside where
# it leaves, the middles of the parts inside (from a to where it leaves, and
# from where it comes back to b), then five points of the straight line
# between where it leaves and where it comes back.
out_and_back() {
    awk -v ax="$1" -v ay="$2" -v ox="$3" -v oy="$4" -v bx="$5" -v by="$6" \
        -v s="$PICTURE_SIZE" '
        # Where the segment from p to q meets the circle, as a fraction of it:
        # the larger root leaving it, the smaller coming in.
        function meet(px, py, qx, qy, larger,   fx, fy, dx, dy, a, b, c, root) {
            fx = px - s / 2; fy = py - s / 2; dx = qx - px; dy = qy - py
            a = dx * dx + dy * dy; b = fx * dx + fy * dy
            c = fx * fx + fy * fy - r * r
            root = sqrt(b * b - a * c)
            return larger ? (-b + root) / a : (-b - root) / a
        }
        function point(x, y) { printf "%d,%d ", x + 0.5, y + 0.5 }
        BEGIN {
            r = (150 - 1.5) * s / 300
            t = meet(ax, ay, ox, oy, 1); ex = ax + t * (ox - ax); ey = ay + t * (oy - ay)
            t = meet(ox, oy, bx, by, 0); nx = ox + t * (bx - ox); ny = oy + t * (by - oy)
            d = 2 * s / 300 / sqrt((ex - ax) ^ 2 + (ey - ay) ^ 2)
            point(ex + d * (ax - ex), ey + d * (ay - ey))
            point((ax + ex) / 2, (ay + ey) / 2)
            point((nx + bx) / 2, (ny + by) / 2)
            for (t = 0.3; t < 0.75; t += 0.1) point(ex + t * (nx - ex), ey + t * (ny - ey))
            print ""
        }'
}

start_main
# 16 slices at rotation 0: the wedge runs from straight up 22.5 degrees on;
# the kaleidoscope's slice edges lie every 22.5 degrees from straight up.
log "a stroke on the kaleidoscope across three slice edges"
polar 100 250
ax=$PX ay=$PY
polar 100 310
drag "$MAIN" $((SCOPE_X + ax)) $((SCOPE_Y + ay)) $((SCOPE_X + PX)) $((SCOPE_Y + PY))
on_stroke 280
expect_red_near $((SCOPE_X + PX)) $((SCOPE_Y + PY)) "under the mouse"

log "every slice shows it"
# Once the kaleidoscope has settled, one look at it for all the copies.
shot="$E2E_TMP/scope.png"
mouse_to "$MAIN" 400 12
wait_still "$E2E_TIMEOUT" "$shot" grab "$MAIN" "$SCOPE_X" "$SCOPE_Y" "$PICTURE_SIZE" \
    "$PICTURE_SIZE" || fail "the kaleidoscope does not settle"
copies=()
for a in 260 280 300; do
    # Two slices on is a plain copy; straight up a mirror line.
    for k in 0 1 2 3 4 5 6 7; do
        for b in $((a + 45 * k)) $((180 - a + 45 * k)); do
            polar "$(stroke_radius "$a")" "$b"
            copies+=("$PX,$PY,$a,$b")
        done
    done
done
missing=$(ink_missing "$shot" "${copies[@]}")
[[ -z "$missing" ]] || {
    cp "$shot" "$E2E_OUT/scope.png"
    fail "no ink in the kaleidoscope (kept in scope.png) at (x,y,stroke angle,copy angle): $missing"
}

log "the canvas's wedge holds it, folded"
# At 260 degrees the stroke is in a straight slice that starts at 247.4, at
# 280 in a mirrored one ending at 292.4, at 300 in a straight one from 292.4
# (the slices sit a tenth of a degree off the mirror lines).
for pair in "260 282.6" "280 282.4" "300 277.6"; do
    read -r a wedge_angle <<<"$pair"
    polar "$(stroke_radius "$a")" "$wedge_angle"
    expect_red_near $((CANVAS_X + PX)) $((CANVAS_Y + PY)) "the canvas's wedge at $wedge_angle degrees"
done

log "Undo hides it, Undo again brings it back"
on_stroke 280
mid_x=$((SCOPE_X + PX)) mid_y=$((SCOPE_Y + PY))
key ctrl+z
wait_until "$E2E_TIMEOUT" eval '! red_near $mid_x $mid_y' ||
    fail "after Undo the stroke still shows on the kaleidoscope"
key ctrl+z
expect_red_near "$mid_x" "$mid_y" "after the second Undo"

log "a drag outside the circle draws nothing"
before="$E2E_TMP/scope-before.png"
mouse_to "$MAIN" 400 12
grab "$MAIN" "$SCOPE_X" "$SCOPE_Y" "$PICTURE_SIZE" "$PICTURE_SIZE" "$before" ||
    fail "could not read the kaleidoscope off the screen"
drag "$MAIN" $((SCOPE_X + 3)) $((SCOPE_Y + 40)) $((SCOPE_X + 40)) $((SCOPE_Y + 3))
mouse_to "$MAIN" 400 12
wait_still "$E2E_TIMEOUT" "$E2E_TMP/scope-after.png" grab "$MAIN" "$SCOPE_X" "$SCOPE_Y" \
    "$PICTURE_SIZE" "$PICTURE_SIZE" || fail "the kaleidoscope does not settle"
regions_differ "$before" "$E2E_TMP/scope-after.png" && {
    cp "$E2E_TMP/scope-after.png" "$E2E_OUT/scope-after-outside-drag.png"
    fail "a drag outside the circle changed the kaleidoscope (kept in scope-after-outside-drag.png)"
}

log "4 slices: a drag out of the circle and back in, then one Ctrl+Z"
# A fresh start puts the focus on the Rotation slider; Tab takes it to the
# Slices slider, Home to its fewest. The whole drag lies in the slice from
# 180 to 270 degrees, the copies in the others far from it.
app_kill
start_main
slices="$E2E_TMP/slices.png"
grab "$MAIN" "${SLICES_LABEL[@]}" "$slices"
key Tab Home
wait_until "$E2E_TIMEOUT" region_changes_from "$slices" "$MAIN" "${SLICES_LABEL[@]}" ||
    fail "Home on the Slices slider: the slices label did not change"
blank="$E2E_TMP/scope-blank.png"
mouse_to "$MAIN" 400 12
wait_still "$E2E_TIMEOUT" "$blank" grab "$MAIN" "$SCOPE_X" "$SCOPE_Y" "$PICTURE_SIZE" \
    "$PICTURE_SIZE" || fail "the kaleidoscope does not settle"
polar 140 184
ax=$PX ay=$PY
polar 140 266
bx=$PX by=$PY
ox=$((4 * PICTURE_SIZE / 300)) oy=$((4 * PICTURE_SIZE / 300))
read -ra points <<<"$(out_and_back "$ax" "$ay" "$ox" "$oy" "$bx" "$by")"
left=${points[0]} gap=("${points[@]:3}")
press_at "$MAIN" $((SCOPE_X + ax)) $((SCOPE_Y + ay))
steps_to $((SCOPE_X + ax)) $((SCOPE_Y + ay)) $((SCOPE_X + ox)) $((SCOPE_Y + oy))
# Out in the corner the mouse stays until the stroke shows up to the edge,
# as a hand does for many frames: moves that come faster than the program
# takes them reach it as one, from the last inside straight back in. It
# trembles once there, as a hand does: the toolkit can hold back the last of
# a run of moves until another event comes.
xdotool mousemove --sync $((WX + SCOPE_X + ox + 1)) $((WY + SCOPE_Y + oy))
expect_red_near $((SCOPE_X + ${left%,*})) $((SCOPE_Y + ${left#*,})) "where the drag leaves the circle"
steps_to $((SCOPE_X + ox + 1)) $((SCOPE_Y + oy)) $((SCOPE_X + bx)) $((SCOPE_Y + by))
xdotool mouseup 1
drawn="$E2E_TMP/scope-out-and-back.png"
mouse_to "$MAIN" 400 12
wait_still "$E2E_TIMEOUT" "$drawn" grab "$MAIN" "$SCOPE_X" "$SCOPE_Y" "$PICTURE_SIZE" \
    "$PICTURE_SIZE" || fail "the kaleidoscope does not settle"
missing=$(ink_missing "$drawn" "${points[1]}" "${points[2]}")
[[ -z "$missing" ]] || {
    cp "$drawn" "$E2E_OUT/scope-out-and-back.png"
    fail "a part of the drag does not show (kept in scope-out-and-back.png) at: $missing"
}
clear_of_ink=$(ink_missing "$drawn" "${gap[@]}")
[[ "$clear_of_ink" == "${gap[*]} " ]] || {
    cp "$drawn" "$E2E_OUT/scope-out-and-back.png"
    fail "ink on the straight line from where the drag left the circle to where it came back" \
        "(kept in scope-out-and-back.png): of ${gap[*]} only $clear_of_ink are clear"
}
key ctrl+z
wait_until "$E2E_TIMEOUT" region_same_as "$blank" "$MAIN" "$SCOPE_X" "$SCOPE_Y" \
    "$PICTURE_SIZE" "$PICTURE_SIZE" ||
    fail "one Ctrl+Z leaves part of the drag on the kaleidoscope"
key ctrl+z
wait_until "$E2E_TIMEOUT" region_same_as "$drawn" "$MAIN" "$SCOPE_X" "$SCOPE_Y" \
    "$PICTURE_SIZE" "$PICTURE_SIZE" ||
    fail "a second Ctrl+Z does not bring the whole drag back"
log "passed"
