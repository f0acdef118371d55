#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the peak memory (VmHWM) of Mandoro itself while it opens a
# picture through File > Open, as a user does, and of its decoding process:
# for the largest picture it accepts (10000 x 10000 pixels, 100 megapixels)
# and for one it refuses (20000 x 20000). Runs the built program on an X
# server of its own under openbox, driven with xdotool.
# Usage: scripts/measure-picture-memory.sh [folder of the program, default build/test]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/test}")
program="$build/mandoro"
# The decoder lies beside the program in a build folder, in
# ../libexec/mandoro/ from it once installed.
decoder="$build/mandoro-decode"
[[ -x "$decoder" ]] || decoder=$(realpath "$build/../libexec/mandoro/mandoro-decode")
work=$(mktemp -d "${TMPDIR:-/tmp}/mandoro-memory.XXXXXX")
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

wait_until() {
    local deadline=$(($(date +%s) + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        (($(date +%s) < deadline)) || return 1
        sleep 0.05
    done
}

# A PNG of w x h pixels in four coloured quadrants, made without holding its
# pixels in memory.
make_png() {
    python3 - "$@" <<'PY'
import struct, sys, zlib
w, h, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
comp = zlib.compressobj(9)
top = b'\x00' + b'\xff\x00\x00' * (w // 2) + b'\x00\xff\x00' * (w - w // 2)
bottom = b'\x00' + b'\x00\x00\xff' * (w // 2) + b'\xff\xff\x00' * (w - w // 2)
parts = [comp.compress(top if y < h // 2 else bottom) for y in range(h)] + [comp.flush()]
with open(out, 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)))
    f.write(chunk(b'IDAT', b''.join(parts)) + chunk(b'IEND', b''))
PY
}

make_png 10000 10000 "$work/largest.png"
make_png 20000 20000 "$work/refused.png"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_until 10 grep -q '[0-9]' "$work/display"
export DISPLAY=":$(tr -dc '0-9' <"$work/display")"
wait_until 10 xdpyinfo
export HOME="$work/home" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
mkdir -p "$HOME"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_until 10 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"

find_window() { xdotool search --onlyvisible --name "^$1\$" | head -1 | grep .; }
kib() { sed -n "s/^$2:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$1/status"; }
mib() { echo "$(($1 / 1024)) MiB"; }

# Opens the file in a fresh Mandoro; prints Mandoro's peak before and after.
open_in_fresh_program() {
    local file=$1 done_when=$2
    "$program" >"$work/app.log" 2>&1 &
    local app=$!
    pids+=("$app")
    wait_until 20 find_window Mandoro
    # The splash comes first; its Close button lets the main window come.
    local splash
    splash=$(find_window Mandoro)
    xdotool mousemove --window "$splash" 172 180 click 1
    wait_until 20 sh -c "[ \$(xdotool search --onlyvisible --name '^Mandoro\$' | wc -l) -eq 1 ]"
    sleep 0.5
    local before
    before=$(kib "$app" VmHWM)
    xdotool key ctrl+o
    wait_until 20 find_window 'Open...'
    sleep 0.5
    xdotool type --delay 20 "$file"
    xdotool key Return
    local start=$SECONDS
    wait_until 120 "$done_when"
    echo "  Mandoro's peak before opening: $(mib "$before"), after: $(mib "$(kib "$app" VmHWM)")" \
        "($((SECONDS - start)) s until $3)"
    # A point of the canvas inside the wedge, which shows the picture's top
    # right quadrant (green) unveiled once it is open.
    local main
    main=$(xdotool search --onlyvisible --name '^Mandoro$' | head -1)
    eval "$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left \([XY]\): *\(-*[0-9]*\)/\1=\2/p')"
    echo "  canvas colour in the wedge: #$(import -window root -crop "1x1+$((X + 202 + 160))+$((Y + 27 + 40))" \
        -depth 8 -format '%[hex:p{0,0}]' info: 2>/dev/null | cut -c1-6)"
    kill "$app"
    wait "$app" 2>/dev/null || true
}

canvas_shows_picture() {
    local main
    main=$(xdotool search --onlyvisible --name '^Mandoro$' | head -1)
    [[ -n "$main" ]] || return 1
    ! find_window 'Open...' || return 1
    # The decoding process has come and gone once the canvas has the picture.
    ! pgrep -f "mandoro-decode [0-9]+ [0-9]+" >/dev/null
}

error_shown() { find_window 'Mandoro Error' || find_window 'Error'; }

echo "Largest accepted picture, 10000 x 10000 PNG ($(stat -c %s "$work/largest.png") bytes):"
open_in_fresh_program "$work/largest.png" canvas_shows_picture "the picture was shown"
printf '  the decoding process alone: '
( /usr/bin/time -f '%M' "$decoder" 300 300 <"$work/largest.png" 2>"$work/time" | wc -c ) >/dev/null
echo "$(mib "$(tail -1 "$work/time")") peak, answering 300 x 300"

echo "Refused picture, 20000 x 20000 PNG ($(stat -c %s "$work/refused.png") bytes):"
open_in_fresh_program "$work/refused.png" error_shown "the error was shown"
echo "  (refused from its header: no decoding process is started)"
