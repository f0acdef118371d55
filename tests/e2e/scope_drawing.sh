#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drawing on the kaleidoscope itself: a stroke across slice edges shows in
# every slice, mirrored copies included, and the canvas's wedge holds it
# folded back; Undo hides it and brings it back; a drag outside the circle
# draws nothing.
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
log "passed"
