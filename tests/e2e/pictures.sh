#!/usr/bin/env bash
# Pictures that cannot be read, as a user meets them: opened through the
# file dialog and pasted from another program. Each brings an error box and
# leaves the program running and the drawing as it was; Paste with no
# picture on the clipboard says so and asks nothing.
#
# Self-contained: the program on an X server of its own under openbox, in a
# fresh home, driven from outside with xdotool and xclip and watched with
# import. Needs MANDORO_BIN, the program to start.
set -euo pipefail

E2E_NAME=pictures
E2E_TIMEOUT=${E2E_TIMEOUT:-15}
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/mandoro-e2e.XXXXXX")
PIDS=()
PEN_RED=ff0000
# The canvas inside the main window, and a stroke inside its wedge.
CANVAS_X=202
CANVAS_Y=27
PICTURE_SIZE=300
STROKE=(157 40 170 110)

cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$E2E_TMP"
}
trap cleanup EXIT

log() { printf "[%s %5ss] %s\n" "$E2E_NAME" "$SECONDS" "$*" >&2; }

fail() {
    log "FAIL: $*"
    [[ -s "$E2E_TMP/app.log" ]] && sed 's/^/    app: /' "$E2E_TMP/app.log" >&2
    exit 1
}

# wait_until <seconds> <command...>: true once the command succeeds.
wait_until() {
    local deadline=$(($(date +%s%3N) + $1 * 1000))
    shift
    while ! "$@" >/dev/null 2>&1; do
        (($(date +%s%3N) < deadline)) || return 1
        sleep 0.05
    done
}

window_type() {
    xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/.*_NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p'
}

# find_window <title> [type]: the first visible window of that exact title.
find_window() {
    local id
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        if [[ -z "${2:-}" || "$(window_type "$id")" == "$2" ]]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

wait_window() {
    wait_until "$E2E_TIMEOUT" find_window "$@" || fail "no window '$1' ${2:-} appeared"
    find_window "$@"
}

window_gone() { ! find_window "$@"; }

wait_window_gone() {
    wait_until "$E2E_TIMEOUT" window_gone "$@" || fail "the window '$1' did not close"
}

is_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }

wait_active() { wait_until "$E2E_TIMEOUT" is_active "$1" || fail "window $1 did not become active"; }

# The inside corner of a window on the screen: WX, WY.
window_corner() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    WX=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    WY=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
}

mouse_to() {
    window_corner "$1" || fail "window $1 is gone"
    xdotool mousemove --sync $((WX + $2)) $((WY + $3))
}

key() { xdotool key --delay 40 "$@"; }

app_is_running() { kill -0 "$APP_PID" 2>/dev/null; }

# How many pixels of the canvas have the colour (within 3 %).
canvas_count() {
    local grab="$E2E_TMP/canvas.png" plain="$E2E_TMP/plain.png" differing
    window_corner "$MAIN" || return 1
    import -window root -crop "${PICTURE_SIZE}x${PICTURE_SIZE}+$((WX + CANVAS_X))+$((WY + CANVAS_Y))" \
        +repage "$grab" 2>/dev/null || return 1
    convert -size "${PICTURE_SIZE}x${PICTURE_SIZE}" "xc:#$1" "$plain"
    differing=$(compare -metric AE -fuzz 3% "$grab" "$plain" null: 2>&1 || true)
    [[ "$differing" =~ ^[0-9.e+]+$ ]] || return 1
    echo $((PICTURE_SIZE * PICTURE_SIZE - ${differing%%.*}))
}

canvas_has() { (($(canvas_count "$1") > 0)); }

expect_canvas_has() {
    wait_until "$E2E_TIMEOUT" canvas_has "$1" || fail "$2: the canvas shows no #$1"
}

draw_stroke() {
    local i
    mouse_to "$MAIN" $((CANVAS_X + STROKE[0])) $((CANVAS_Y + STROKE[1]))
    xdotool mousedown 1
    for ((i = 1; i <= 10; i++)); do
        mouse_to "$MAIN" $((CANVAS_X + STROKE[0] + (STROKE[2] - STROKE[0]) * i / 10)) \
            $((CANVAS_Y + STROKE[1] + (STROKE[3] - STROKE[1]) * i / 10))
    done
    xdotool mouseup 1
    expect_canvas_has $PEN_RED "a stroke drawn with the mouse"
}

clipboard_offers() { xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qx "$1"; }

# The X server, the window manager and the program, each once the one
# before answers; the splash is closed with its Close button.
start_main() {
    : "${MANDORO_BIN:?MANDORO_BIN must name the program to test}"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$E2E_TMP/display" \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    PIDS+=($!)
    wait_until "$E2E_TIMEOUT" grep -q '[0-9]' "$E2E_TMP/display" || fail "Xvfb gave no display"
    export DISPLAY=":$(tr -dc '0-9' <"$E2E_TMP/display")"
    wait_until "$E2E_TIMEOUT" xdpyinfo || fail "X server $DISPLAY does not answer"
    export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory GTK_THEME=Adwaita
    unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    PIDS+=($!)
    wait_until "$E2E_TIMEOUT" sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
        fail "openbox does not start"
    (cd "$E2E_TMP" && exec "$MANDORO_BIN") >>"$E2E_TMP/app.log" 2>&1 &
    APP_PID=$!
    PIDS+=("$APP_PID")
    local splash
    splash=$(wait_window Mandoro DIALOG)
    mouse_to "$splash" 172 180
    xdotool click 1
    wait_window_gone Mandoro DIALOG
    MAIN=$(wait_window Mandoro NORMAL)
    wait_active "$MAIN"
}

PICTURES="$(cd "$(dirname "$0")/../pictures" && pwd)"
# The 44-byte GIF that crashed the toolkit's own GIF decoder, and a BMP
# whose header asked for over 2 GB.
CRASHER="$PICTURES/gif-wild-memset.gif"
BLOWER="$PICTURES/bmp-huge-declared-size.bmp"
OWNER=""

answer_discard_yes() {
    local id
    id=$(wait_window Clear DIALOG)
    wait_active "$id"
    key Return
    wait_window_gone Clear DIALOG
}

# answer_box <title>: the box comes up, alone (no discard question), and
# Return closes it.
answer_box() {
    local id
    id=$(wait_window "$1" DIALOG)
    window_gone Clear DIALOG || fail "the discard question was asked for a paste that cannot happen"
    wait_active "$id"
    key Return
    wait_window_gone "$1" DIALOG
}

drawing_kept() {
    app_is_running || fail "$1: Mandoro has ended"
    expect_canvas_has $PEN_RED "$1: the drawing"
}

# offer <file> <type>: another program offers the file's bytes.
offer() {
    xclip -quiet -selection clipboard -t "$2" -i "$1" >/dev/null 2>&1 &
    OWNER=$!
    wait_until "$E2E_TIMEOUT" clipboard_offers "$2" || fail "xclip does not offer $2"
}

end_offer() {
    if [[ -n "$OWNER" ]]; then
        kill "$OWNER" 2>/dev/null || true
        wait "$OWNER" 2>/dev/null || true
    fi
    OWNER=""
}

open_file() {
    local dialog
    key ctrl+o
    answer_discard_yes
    dialog=$(wait_window "Open..." DIALOG)
    wait_active "$dialog"
    # A leading slash opens the chooser's location field.
    xdotool type --delay 20 "$1"
    key Return
    wait_window_gone "Open..." DIALOG
}

case_open_crasher() {
    open_file "$CRASHER"
    answer_box "Mandoro Error"
    drawing_kept "Open of the 44-byte GIF"
}

case_open_blower() {
    open_file "$BLOWER"
    answer_box "Mandoro Error"
    drawing_kept "Open of the BMP declaring 30000 x 20000 pixels"
}

case_paste_crasher() {
    offer "$CRASHER" image/png
    key ctrl+v
    answer_box "Mandoro Error"
    end_offer
    drawing_kept "Paste of the 44-byte GIF"
}

case_paste_text() {
    printf 'only words' | xclip -selection clipboard -i >/dev/null 2>&1
    wait_until "$E2E_TIMEOUT" clipboard_offers UTF8_STRING || fail "xclip does not offer the text"
    key ctrl+v
    answer_box Paste
    drawing_kept "Paste with only text on the clipboard"
}

case_paste_jpeg_only() {
    local jpeg="$E2E_TMP/photo.jpg"
    convert -size 40x30 xc:#0000ff "$jpeg"
    offer "$jpeg" image/jpeg
    key ctrl+v
    answer_box Paste
    end_offer
    drawing_kept "Paste with only image/jpeg on the clipboard"
}

CASES=(open_crasher open_blower paste_crasher paste_text paste_jpeg_only)
if (($#)); then CASES=("$@"); fi

start_main
for name in "${CASES[@]}"; do
    log "$name"
    wait_active "$MAIN"
    draw_stroke
    "case_$name"
done
log "passed"
