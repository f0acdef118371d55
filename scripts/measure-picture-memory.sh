#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the peak memory (VmHWM) of Mandoro itself while it opens a
# picture through File > Open, as a user does, and of its decoding process:
# for the largest picture it accepts (10000 x 10000 pixels, 100 megapixels)
# and for one it refuses (20000 x 20000). Runs the built program on an X
# server of its own under openbox, driven with xdotool (the end-to-end
# scenarios' set-up, tests/e2e/lib.sh).
# Usage: scripts/measure-picture-memory.sh [folder of the program, default build/test]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/test}")
program="$build/mandoro"
# The decoder lies beside the program in a build folder, in
# ../libexec/mandoro/ from it once installed.
decoder="$build/mandoro-decode"
[[ -x "$decoder" ]] || decoder=$(realpath "$build/../libexec/mandoro/mandoro-decode")
export MANDORO_BIN=$program E2E_TIMEOUT=${E2E_TIMEOUT:-20}
export E2E_OUT=${E2E_OUT:-${TMPDIR:-/tmp}/mandoro-measure-memory}
# The end-to-end scenarios' set-up: the server, the window manager, the
# program, its splash and its windows.
source tests/e2e/lib.sh
e2e_session
work=$E2E_TMP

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

kib() { sed -n "s/^$2:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$1/status"; }
mib() { echo "$(($1 / 1024)) MiB"; }

# Opens the file in a fresh Mandoro; prints Mandoro's peak before and after.
open_in_fresh_program() {
    local file=$1 done_when=$2 dialog
    start_main
    # Its peak once it has stopped painting, ready for work.
    window_geometry "$MAIN"
    wait_still "$E2E_TIMEOUT" "$E2E_TMP/ready.png" grab "$MAIN" 0 0 "$WW" "$WH" ||
        fail "the main window does not stop changing"
    local before
    before=$(kib "$E2E_APP_PID" VmHWM)
    key ctrl+o
    dialog=$(wait_window 'Open...' DIALOG)
    wait_active "$dialog"
    xdotool type --delay 20 "$file"
    key Return
    local start=$SECONDS
    wait_until 120 "$done_when" || fail "$3 did not happen in 120 s"
    echo "  Mandoro's peak before opening: $(mib "$before"), after: $(mib "$(kib "$E2E_APP_PID" VmHWM)")" \
        "($((SECONDS - start)) s until $3)"
    # A point of the canvas inside the wedge, which shows the picture's top
    # right quadrant (green) unveiled once it is open.
    echo "  canvas colour in the wedge: #$(pixel "$MAIN" $((CANVAS_X + 160)) $((CANVAS_Y + 40)))"
    app_kill
}

canvas_shows_picture() {
    find_window Mandoro NORMAL || return 1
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
