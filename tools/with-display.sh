#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command that needs an X display: on the current one if it answers,
# otherwise on a virtual X server of its own (the build runs the picture tool
# so, and a build machine often has no display).
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 640x480x24" "$@"
