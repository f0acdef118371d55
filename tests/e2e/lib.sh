# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers of the end-to-end scenarios, sourced by each of them.
#
# A scenario runs the built program as a user meets it: on an X server of
# its own, under a real window manager, in a fresh home folder, driven only
# from outside through xdotool and xclip and watched through screenshots.
# Nothing here talks to the program in any other way.
#
# Environment:
#   MANDORO_BIN  the program to start (required)
#   E2E_OUT      where a failing check leaves its screenshot and the logs
#                (default: e2e-out/<scenario> under the current folder)

set -euo pipefail

# The program's own words, untranslated, whatever the machine's locale; a
# scenario about translations sets its language itself.
export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES

E2E_NAME=$(basename "$0" .sh)
E2E_OUT=${E2E_OUT:-$PWD/e2e-out/$E2E_NAME}
E2E_TMP=""
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_APP_PID=""
# Poll interval of every wait, and the default deadline of a wait.
E2E_POLL=0.05
E2E_TIMEOUT=${E2E_TIMEOUT:-10}
E2E_SCREEN=${E2E_SCREEN:-1280x1024x24}
BROWSER_LOG=""

# --- reporting -------------------------------------------------------------

log() { printf "[%s %5ss] %s\n" "$E2E_NAME" "$SECONDS" "$*" >&2; }

# Saves a screenshot of the whole screen into the output folder, named
# after the given word; prints its path.
screenshot() {
    local file="$E2E_OUT/$1.png"
    import -display "$DISPLAY" -window root "$file" 2>/dev/null || true
    echo "$file"
}

# Ends the scenario: prints what was expected and what was seen, keeps a
# screenshot and the program's output.
fail() {
    local shot
    shot=$(screenshot "failure")
    log "FAIL: $*"
    log "screenshot: $shot"
    local name
    for name in app openbox xvfb; do
        if [[ -n "$E2E_TMP" && -s "$E2E_TMP/$name.log" ]]; then
            cp "$E2E_TMP/$name.log" "$E2E_OUT/$name.log"
            log "$name output: $E2E_OUT/$name.log"
        fi
    done
    exit 1
}

# --- waiting -----------------------------------------------------------------

# wait_until <seconds> <command...>: runs the command until it succeeds;
# returns 1 when the deadline, on the wall clock, passes first.
wait_until() {
    local timeout=$1
    shift
    local deadline
    deadline=$(($(date +%s%3N) + ${timeout%.*} * 1000))
    while ! "$@" >/dev/null 2>&1; do
        (($(date +%s%3N) < deadline)) || return 1
        sleep "$E2E_POLL"
    done
}

# --- the session -----------------------------------------------------------

# stop_process <pid...>: ends each of the scenario's own background
# processes still there and waits for it; empty ids are skipped.
stop_process() {
    local pid
    for pid in "$@"; do
        if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
}

e2e_cleanup() {
    stop_process "$E2E_APP_PID" "$E2E_WM_PID" "$E2E_XVFB_PID"
    if [[ -n "$E2E_TMP" ]]; then
        rm -rf "$E2E_TMP"
    fi
}

# Starts the X server, the window manager and the program (with the
# arguments given), each only once the one before answers. Returns with the
# program starting; its splash comes up first.
e2e_start() {
    e2e_session
    app_start "$@"
}

# Starts the X server and the window manager, in a fresh home, without the
# program.
e2e_session() {
    : "${MANDORO_BIN:?MANDORO_BIN must name the program to test}"
    mkdir -p "$E2E_OUT"
    rm -f "$E2E_OUT"/*.png "$E2E_OUT"/*.log
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/mandoro-e2e.XXXXXX")
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM

    # A home of its own: no settings, recent files or clipboard managers
    # from anybody else.
    export HOME="$E2E_TMP/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$E2E_TMP/run"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # The desktop's opener of links only writes down what it was given:
    # BROWSER_LOG shows whether the program asked for its web site.
    BROWSER_LOG="$E2E_TMP/browser.log"
    mkdir -p "$E2E_TMP/bin"
    printf '#!/bin/sh\necho "$@" >>"%s"\n' "$BROWSER_LOG" >"$E2E_TMP/bin/xdg-open"
    chmod +x "$E2E_TMP/bin/xdg-open"
    export PATH="$E2E_TMP/bin:$PATH"
    # No accessibility bus and no settings daemon to wait for.
    export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory GTK_THEME=Adwaita
    unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER

    # A server of another session on the same machine can take the display
    # number between the choice and the window manager's start: try again
    # on a fresh server then.
    local attempt
    for attempt in 1 2 3; do
        if start_display; then
            break
        fi
        log "no usable X server on attempt $attempt: $(cat "$E2E_TMP/xvfb.log" "$E2E_TMP/openbox.log" 2>/dev/null | tr '\n' ' ')"
        stop_display
        ((attempt < 3)) || fail "could not start an X server with openbox"
    done
}

# Starts the program (again) on the running server, with the arguments
# given; its splash comes up first. The output of every run goes into one
# log.
app_start() {
    (cd "$E2E_TMP" && exec "$MANDORO_BIN" "$@") >>"$E2E_TMP/app.log" 2>&1 &
    E2E_APP_PID=$!
}

# Ends the program without asking it. The next start is a fresh one: the
# recovery copy the program may have kept is cleared away with it.
app_kill() {
    stop_process "$E2E_APP_PID"
    E2E_APP_PID=""
    # Before the first session there is no state folder of ours.
    if [[ -n "${XDG_STATE_HOME:-}" ]]; then
        rm -rf "$XDG_STATE_HOME/mandoro"
    fi
}

# Starts Xvfb and openbox on it; returns 1 if either does not come up.
start_display() {
    rm -f "$E2E_TMP/display" "$E2E_TMP/openbox.log"
    # The server picks a free display itself and writes its number.
    # -noreset: by default the server resets when its last client leaves, as
    # the probe below does, and drops a client that connects during the
    # reset; openbox was turned away that way about one start in ten.
    Xvfb -displayfd 3 -screen 0 "$E2E_SCREEN" -nolisten tcp -noreset \
        3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    wait_until "$E2E_TIMEOUT" grep -q '[0-9]' "$E2E_TMP/display" || return 1
    export DISPLAY=":$(tr -dc '0-9' <"$E2E_TMP/display")"
    wait_until "$E2E_TIMEOUT" xdpyinfo || return 1
    # shellcheck disable=SC2086 # E2E_OPENBOX_FLAGS (e.g. --debug-focus) may hold several words
    openbox --sm-disable ${E2E_OPENBOX_FLAGS:-} >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    wait_until "$E2E_TIMEOUT" wm_is_running && kill -0 "$E2E_XVFB_PID" 2>/dev/null
}

stop_display() {
    stop_process "$E2E_WM_PID" "$E2E_XVFB_PID"
    E2E_WM_PID="" E2E_XVFB_PID=""
}

# The window manager is up once it names the hints it supports, the active
# window among them: openbox sets its check window a moment before that list,
# and xdotool refuses to activate a window until the list is there.
wm_is_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' &&
        xprop -root _NET_SUPPORTED | grep -q _NET_ACTIVE_WINDOW
}

app_is_running() {
    [[ -n "$E2E_APP_PID" ]] && kill -0 "$E2E_APP_PID" 2>/dev/null
}

app_has_exited() {
    ! app_is_running
}

# --- windows -----------------------------------------------------------------

# The main window's title: the drawing's name, marked while it has unsaved
# changes, then the program's (a pattern for find_window).
MAIN_TITLE='.* — Mandoro'

# Prints the _NET_WM_WINDOW_TYPE of a window, NORMAL or DIALOG (or empty).
window_type() {
    xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null |
        sed -n 's/.*_NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p'
}

# find_window <title> [type]: prints the id of the first visible window
# whose title is exactly <title> (and whose type is [type]); fails if none.
find_window() {
    local title=$1 type=${2:-} id
    for id in $(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null); do
        if [[ -z "$type" || "$(window_type "$id")" == "$type" ]]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# wait_window <title> [type] [seconds]: prints the window's id once shown.
wait_window() {
    local title=$1 type=${2:-} timeout=${3:-$E2E_TIMEOUT}
    wait_until "$timeout" find_window "$title" "$type" ||
        fail "expected a window titled '$title'${type:+ of type $type}; none appeared in ${timeout}s"
    find_window "$title" "$type"
}

window_gone() {
    ! find_window "$@"
}

# wait_window_gone <title> [type] [seconds]
wait_window_gone() {
    local title=$1 type=${2:-} timeout=${3:-$E2E_TIMEOUT}
    wait_until "$timeout" window_gone "$title" "$type" ||
        fail "expected the window '$title' to close; it is still shown after ${timeout}s"
}

is_active() {
    [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]
}

# wait_active <id>: waits until the window manager has made the window the
# active one, so that keys typed now reach it.
wait_active() {
    wait_until "${2:-$E2E_TIMEOUT}" is_active "$1" ||
        fail "expected window $1 ($(window_title "$1")) to be active; active is" \
            "$(xdotool getactivewindow 2>/dev/null) ($(window_title "$(xdotool getactivewindow 2>/dev/null)"))"
}

# activate <id>: asks the window manager to bring the window forward, as a
# click on its title would, and waits until it has the keyboard.
activate() {
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    wait_active "$1"
}

window_title() {
    xdotool getwindowname "$1" 2>/dev/null || true
}

# window_geometry <id>: sets WX, WY (screen position of the window's inside)
# and WW, WH (its size); returns 1 when the window is gone. xdotool's own geometry adds the frame's offset once
# more under a reparenting window manager; xwininfo gives the true corner.
window_geometry() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    WX=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    WY=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WW=$(sed -n 's/^ *Width: *//p' <<<"$info")
    WH=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# --- the mouse and the keyboard ------------------------------------------------

# Points inside a window are given relative to the window's top-left corner.
mouse_to() {
    window_geometry "$1" || fail "cannot point into window $1: it is gone"
    local x=$((WX + $2)) y=$((WY + $3)) X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    # --sync waits for the pointer to move, for ever if it is there already.
    if ((X != x || Y != y)); then
        xdotool mousemove --sync "$x" "$y"
    fi
}

# click <id> <x> <y> [button]
click() {
    mouse_to "$1" "$2" "$3"
    xdotool click "${4:-1}"
}

press_at() {
    mouse_to "$1" "$2" "$3"
    xdotool mousedown 1
}

release_at() {
    mouse_to "$1" "$2" "$3"
    xdotool mouseup 1
}

# drag <id> <x1> <y1> <x2> <y2>: press, move in steps, release.
drag() {
    local id=$1 x1=$2 y1=$3 x2=$4 y2=$5 i steps=10 moves=()
    press_at "$id" "$x1" "$y1"
    for ((i = 1; i <= steps; i++)); do
        moves+=(mousemove --sync $((WX + x1 + (x2 - x1) * i / steps))
            $((WY + y1 + (y2 - y1) * i / steps)))
    done
    # One xdotool for the whole path, each step waiting for the pointer.
    xdotool "${moves[@]}" mouseup 1
}

# key <keys...>: types keys as a user does, into whatever window has the
# keyboard focus.
key() {
    xdotool key --delay 40 "$@"
}

# --- the screen ------------------------------------------------------------------

# pixel <id> <x> <y>: prints the colour (RRGGBB) of a point in a window.
pixel() {
    window_geometry "$1" || return 1
    import -display "$DISPLAY" -window root -crop "1x1+$((WX + $2))+$((WY + $3))" \
        -depth 8 -format '%[hex:p{0,0}]' info: 2>/dev/null | cut -c1-6
}

# colour_near <RRGGBB> <RRGGBB> [tolerance per channel, default 2]
colour_near() {
    local a=$1 b=$2 tol=${3:-2} i d
    [[ ${#a} -eq 6 && ${#b} -eq 6 ]] || return 1
    for i in 0 2 4; do
        d=$((16#${a:i:2} - 16#${b:i:2}))
        ((d < 0)) && d=$((-d))
        ((d <= tol)) || return 1
    done
}

pixel_is() {
    colour_near "$(pixel "$1" "$2" "$3")" "$4" "${5:-2}"
}

# expect_pixel <id> <x> <y> <RRGGBB> [tolerance] [what]: waits until the
# point shows the colour.
expect_pixel() {
    local id=$1 x=$2 y=$3 want=$4 tol=${5:-2} what=${6:-"the pixel"}
    wait_until "$E2E_TIMEOUT" pixel_is "$id" "$x" "$y" "$want" "$tol" && return 0
    window_geometry "$id" || fail "$what: expected #$want at ($x,$y) of window $id, but the window is gone"
    fail "$what at ($x,$y) of '$(window_title "$id")': expected #$want, saw #$(pixel "$id" "$x" "$y")"
}

# grab <id> <x> <y> <w> <h> <file>: saves a region of a window.
grab() {
    window_geometry "$1" || return 1
    import -display "$DISPLAY" -window root -crop "$4x$5+$((WX + $2))+$((WY + $3))" +repage \
        "$6" 2>/dev/null
}

# file_count_colour <picture file> <RRGGBB> [fuzz %]: prints how many pixels
# of the picture have the colour.
file_count_colour() {
    local plain="$E2E_TMP/plain.png" size differing
    size=$(identify -format '%wx%h' "$1" 2>/dev/null) || return 1
    convert -size "$size" "xc:#$2" "$plain"
    differing=$(compare -metric AE -fuzz "${3:-3}%" "$1" "$plain" null: 2>&1 || true)
    [[ "$differing" =~ ^[0-9.e+]+$ ]] || return 1
    echo $((${size%x*} * ${size#*x} - ${differing%%.*}))
}

# count_colour <id> <x> <y> <w> <h> <RRGGBB> [fuzz %]: prints how many pixels
# of a region of a window have the colour.
count_colour() {
    local file="$E2E_TMP/count.png"
    grab "$1" "$2" "$3" "$4" "$5" "$file" || return 1
    file_count_colour "$file" "$6" "${7:-3}"
}

has_colour() {
    (($(count_colour "$@") > 0))
}

lacks_colour() {
    (($(count_colour "$@") == 0))
}

# regions_differ <file1> <file2>: true when two grabs are not identical.
regions_differ() {
    local n
    n=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
    ((${n%%.*} > 0))
}

# region_changes_from <reference> <id> <x> <y> <w> <h>: grabs the region
# again and compares it with an earlier grab.
region_changes_from() {
    local ref=$1 now="$E2E_TMP/now.png"
    shift
    grab "$@" "$now" || return 1
    regions_differ "$ref" "$now"
}

# wait_still <seconds> <file> <command...>: looks until two looks in a row
# agree, so that what is looked at has stopped changing (painting, moving);
# the command takes a look by writing it into the file named as its last
# argument (a .png is compared by its pixels, anything else byte for byte).
# The file keeps the last look; returns 1 when the deadline passes first.
wait_still() {
    local timeout=$1 file=$2
    shift 2
    local status=0
    rm -f "$file" "$file.before"
    wait_until "$timeout" looks_again "$file" "$@" || status=1
    rm -f "$file.before"
    return $status
}

# One look for wait_still: true when it agrees with the look before.
looks_again() {
    local file=$1 before="$1.before"
    shift
    "$@" "$file" || return 1
    if [[ -f "$before" ]]; then
        if [[ "$file" == *.png ]] && ! regions_differ "$before" "$file"; then
            return 0
        elif [[ "$file" != *.png ]] && cmp -s "$before" "$file"; then
            return 0
        fi
    fi
    cp "$file" "$before"
    return 1
}

# window_place <id> <file>: writes where the window is and its size.
window_place() {
    window_geometry "$1" && echo "$WX $WY $WW $WH" >"$2"
}

# Whether the program has asked the desktop to open a link.
browser_opened() {
    [[ -s "$BROWSER_LOG" ]]
}

# region_same_as <reference> <id> <x> <y> <w> <h>: the region shows the
# earlier grab again.
region_same_as() {
    local ref=$1 now="$E2E_TMP/now.png"
    shift
    grab "$@" "$now" || return 1
    ! regions_differ "$ref" "$now"
}

# --- the clipboard -------------------------------------------------------------

clipboard_targets() {
    xclip -selection clipboard -o -t TARGETS 2>/dev/null
}

clipboard_offers() {
    clipboard_targets | grep -qx "$1"
}

# The program that offers the clipboard's content in the scenario's name,
# while there is one.
OWNER=""

# offer <file> <type>: another program offers the file's bytes as the type,
# and only as that.
offer() {
    xclip -quiet -selection clipboard -t "$2" -i "$1" >/dev/null 2>&1 &
    OWNER=$!
    wait_until "$E2E_TIMEOUT" clipboard_offers "$2" || fail "xclip does not offer $2"
}

# The program that offered ends, and with it the offer.
end_offer() {
    stop_process "$OWNER"
    OWNER=""
}

# --- the main window -------------------------------------------------------------

# The splash's Close button, from the splash's top-left inside corner.
SPLASH_CLOSE=(172 180)
# Where the controls are in the main window, from its top-left inside corner
# (above the menu bar). The layout has a fixed size.
# A short line inside the canvas's drawing wedge, which points up from the
# centre at the start; from the canvas's corner.
STROKE=(157 40 170 110)
# The rotation value label; the slices label is a slider row below it.
ROTATION_LABEL=(160 48 44 26)
# The rotation slider: its trough, knob and marks.
ROTATION_SLIDER=(2 51 157 34)
SLICES_LABEL=(160 108 44 26)
# The current-colour indicator, and the centre of the swatch in row r,
# column c is (SWATCH_X0 + c * SWATCH_DX, SWATCH_Y0 + r * SWATCH_DY).
INDICATOR=(10 220 160 12)
SWATCH_X0=21
SWATCH_Y0=248
SWATCH_DX=30
SWATCH_DY=24
PEN_RED=ff0000
# The grey both pictures show around their circles until another border
# colour is chosen.
BORDER_GREY=a9a9a9
MAIN=""
# The canvas and the kaleidoscope: their corners in the main window and
# their size, found on the screen by locate_pictures.
CANVAS_X="" CANVAS_Y="" SCOPE_X="" SCOPE_Y="" PICTURE_SIZE=""

# close_splash [scale]: waits for the start-up splash and closes it with its
# Close button, as a user does; scale is the desktop's (GDK_SCALE).
close_splash() {
    local scale=${1:-1} splash
    splash=$(wait_window Mandoro DIALOG)
    click "$splash" $((SPLASH_CLOSE[0] * scale)) $((SPLASH_CLOSE[1] * scale))
    wait_window_gone Mandoro DIALOG
}

# Prints the two grey-framed squares of a window, left one first, as
# "size x y" lines; fails unless there are two of the same size side by side.
# A picture's grey is a ring around its circle, the square's corners and the
# thin rim where the circle leaves the edge; where the circle touches the
# edge (at 200 %) the ring falls apart into pieces, which the square holds
# together.
picture_frames() {
    local shot="$E2E_TMP/frames.png"
    window_geometry "$1" || return 1
    grab "$1" 0 0 "$WW" "$WH" "$shot" || return 1
    convert "$shot" -alpha off -fuzz 1% -fill black +opaque "#$BORDER_GREY" \
        -fill white -opaque "#$BORDER_GREY" -define connected-components:verbose=true \
        -define connected-components:area-threshold=1000 -connected-components 8 null: |
        awk '
        $NF == "srgb(255,255,255)" {
            split($2, box, /[x+]/)
            n++; w[n] = box[1]; h[n] = box[2]; x[n] = box[3]; y[n] = box[4]
            if (n == 1 || x[n] < left) left = x[n]
            if (n == 1 || x[n] + w[n] > right) right = x[n] + w[n]
        }
        END {
            for (i = 1; i <= n; i++) {
                g = 2 * x[i] + w[i] < left + right ? 1 : 2
                if (!(g in x0) || x[i] < x0[g]) x0[g] = x[i]
                if (!(g in y0) || y[i] < y0[g]) y0[g] = y[i]
                if (!(g in x1) || x[i] + w[i] > x1[g]) x1[g] = x[i] + w[i]
                if (!(g in y1) || y[i] + h[i] > y1[g]) y1[g] = y[i] + h[i]
            }
            if (!(1 in x0) || !(2 in x0)) exit 1
            for (g = 1; g <= 2; g++) {
                size[g] = x1[g] - x0[g]
                if (y1[g] - y0[g] != size[g]) exit 1
            }
            if (size[1] != size[2] || y0[1] != y0[2]) exit 1
            for (g = 1; g <= 2; g++) print size[g], x0[g], y0[g]
        }'
}

# locate_pictures [id]: finds the canvas (left) and the kaleidoscope (right)
# in the main window (or the window given) by their grey frames, once both
# are painted; sets CANVAS_X, CANVAS_Y, SCOPE_X, SCOPE_Y and PICTURE_SIZE,
# in the screen's pixels.
locate_pictures() {
    local id=${1:-$MAIN} frames
    wait_until "$E2E_TIMEOUT" picture_frames "$id" ||
        fail "expected the canvas and the kaleidoscope in grey frames side by side; the window shows" \
            "$(picture_frames "$id" 2>&1 | tr '\n' ' ')"
    frames=$(picture_frames "$id")
    read -r PICTURE_SIZE CANVAS_X CANVAS_Y < <(head -1 <<<"$frames")
    read -r _ SCOPE_X SCOPE_Y < <(tail -1 <<<"$frames")
}

# Starts the program with the arguments given (and the X server and the
# window manager first, unless they run), closes the splash and waits for
# the main window to be up and active and its pictures shown; MAIN holds its
# id.
start_main() {
    [[ -n "$E2E_XVFB_PID" ]] || e2e_session
    app_start "$@"
    close_splash
    MAIN=$(wait_window "$MAIN_TITLE" NORMAL)
    wait_active "$MAIN"
    locate_pictures
}

canvas_has() {
    has_colour "$MAIN" "$CANVAS_X" "$CANVAS_Y" "$PICTURE_SIZE" "$PICTURE_SIZE" "$1"
}

canvas_lacks() {
    lacks_colour "$MAIN" "$CANVAS_X" "$CANVAS_Y" "$PICTURE_SIZE" "$PICTURE_SIZE" "$1"
}

# expect_canvas has|lacks <RRGGBB> <what>
expect_canvas() {
    wait_until "$E2E_TIMEOUT" "canvas_$1" "$2" ||
        fail "$3: expected the canvas to show $([[ $1 == has ]] || echo no) #$2; it shows $(count_colour "$MAIN" \
            "$CANVAS_X" "$CANVAS_Y" "$PICTURE_SIZE" "$PICTURE_SIZE" "$2") such pixels"
}

# Draws the stroke with the mouse and waits until it shows in the current
# pen colour (red unless given).
draw_stroke() {
    local colour=${1:-$PEN_RED}
    drag "$MAIN" $((CANVAS_X + STROKE[0])) $((CANVAS_Y + STROKE[1])) \
        $((CANVAS_X + STROKE[2])) $((CANVAS_Y + STROKE[3]))
    expect_canvas has "$colour" "a stroke drawn with the mouse"
}

# start_main_answering <box title> <args...>: starts the program with the
# arguments, closes the splash and answers with Return the box with the
# title that comes up over the main window (the error of a file named on the
# command line); MAIN holds the main window's id.
start_main_answering() {
    local title=$1 box
    shift
    app_start "$@"
    close_splash
    box=$(wait_window "$title" DIALOG)
    activate "$box"
    key Return
    wait_window_gone "$title" DIALOG
    MAIN=$(wait_window "$MAIN_TITLE" NORMAL)
    locate_pictures
}

# run_plain <args...>: runs the program without a display, as from a
# terminal; sets OUT, ERR and STATUS.
run_plain() {
    mkdir -p "$E2E_OUT"
    STATUS=0
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$MANDORO_BIN" "$@" >"$E2E_OUT/plain.out" \
        2>"$E2E_OUT/plain.err" || STATUS=$?
    OUT=$(cat "$E2E_OUT/plain.out")
    ERR=$(cat "$E2E_OUT/plain.err")
}

# Answers the question whether to discard the drawing with its default, Yes.
answer_discard_yes() {
    local id
    id=$(wait_window Clear DIALOG)
    wait_active "$id"
    key Return
    wait_window_gone Clear DIALOG
}

# run_cases <name...>: starts the program and, for each name, draws a stroke
# in the main window and runs case_<name>. Names given on the command line
# of the scenario run instead of the whole list.
run_cases() {
    local name
    start_main
    for name in "$@"; do
        log "$name"
        wait_active "$MAIN"
        draw_stroke
        "case_$name"
    done
    log "passed"
}

# other_save_window <id>: prints a shown window titled like the save dialog
# other than the given one: a question or message the save asks, whose
# caption is the dialog's title.
other_save_window() {
    local id
    for id in $(xdotool search --onlyvisible --name "^${SAVE_TITLE}\$" 2>/dev/null); do
        if [[ "$id" != "$1" ]]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# A question or message of the save shows beside its dialog, SAVE_DIALOG.
save_question_shown() {
    other_save_window "$SAVE_DIALOG"
}

# save_window_shown <id>: the window is on screen (again).
save_window_shown() {
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable
}

# answer_save_dialog <path> <command...>: types a whole path into the name
# field of the save dialog, SAVE_DIALOG, and presses Return until the
# command holds; returns 1 if it never does. The dialog is the one titled
# SAVE_TITLE.
SAVE_DIALOG=""
SAVE_TITLE="Save..."
answer_save_dialog() {
    local target=$1 attempt
    shift
    SAVE_DIALOG=$(wait_window "$SAVE_TITLE" DIALOG)
    wait_active "$SAVE_DIALOG"
    key ctrl+a
    xdotool type --delay 20 "$target"
    # The name field may first offer a completion, which takes a Return of
    # its own.
    for attempt in 1 2 3; do
        key Return
        wait_until 3 "$@" && return 0
    done
    return 1
}
