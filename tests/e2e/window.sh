#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window keeps its size: a window manager asked to shrink it
# leaves it as it is.
source "$(dirname "$0")/lib.sh"

start_main
window_geometry "$MAIN"
width=$WW height=$WH
log "the window is ${width}x$height; asking for 500x300"
xdotool windowsize "$MAIN" 500 300
# Moving it afterwards is a request the window manager handles after the
# resize; once the move shows, the resize has been dealt with too.
window_geometry "$MAIN"
x=$WX
xdotool windowmove "$MAIN" 10 10
wait_until "$E2E_TIMEOUT" eval 'window_geometry "$MAIN" && ((WX != x))' ||
    fail "the window did not move"
window_geometry "$MAIN"
((WW == width && WH == height)) ||
    fail "the window is ${WW}x$WH after a request for 500x300; expected it to stay ${width}x$height"
log "passed"
