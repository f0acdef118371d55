#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares what two builds of Mandoro cost per auto-rotation step, run side by
# side: each round starts both at the same time, each on a virtual X server of
# its own (through scripts/measure-idle.sh), so that both meet the same machine.
# This machine's speed drifts by a fifth between minutes, far more than most
# changes are worth; the ratio of a pair measured together drifts much less.
#
#   scripts/compare-rotation.sh <binary A> <binary B> [rounds] [seconds]
#
# Prints each round's CPU per step of A and B and the ratio B / A.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || {
    echo "usage: $0 <binary A> <binary B> [rounds] [seconds]" >&2
    exit 1
}
a=$1
b=$2
rounds=${3:-4}
seconds=${4:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step() { # output file
    awk '/our CPU per step/ { print $(NF - 1) }' "$1"
}

for round in $(seq "$rounds"); do
    scripts/measure-idle.sh "$a" "$seconds" >"$work/a" 2>&1 &
    pa=$!
    scripts/measure-idle.sh "$b" "$seconds" >"$work/b" 2>&1 &
    pb=$!
    wait "$pa" "$pb"
    sa=$(step "$work/a")
    sb=$(step "$work/b")
    [ -n "$sa" ] && [ -n "$sb" ] || {
        echo "round $round: a measurement failed" >&2
        cat "$work/a" "$work/b" >&2
        exit 1
    }
    awk -v r="$round" -v a="$sa" -v b="$sb" \
        'BEGIN { printf "round %d: A %.2f ms, B %.2f ms per step, B / A %.3f\n", r, a, b, b / a }'
done
