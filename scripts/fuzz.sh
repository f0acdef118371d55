#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the picture decoding fuzz target with clang, libFuzzer and
# AddressSanitizer (no display needed) and runs it for a bounded time,
# starting from small valid pictures of every format and from every picture
# that once crashed a decoder or blew up its memory (tests/pictures).
# Usage: scripts/fuzz.sh [seconds]   (default 180)
# A crash, a leak, a memory blow-up or an input taking over 20 s ends it with
# a failure; the input that caused it is left in build/fuzz/findings/ to
# become a regression picture.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}
jobs=$(nproc)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CXX=clang++ cmake -S . -B build/fuzz -DMANDORO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j "$jobs"

corpus=build/fuzz/corpus
findings=build/fuzz/findings
rm -rf "$findings"
mkdir -p "$corpus/run" "$corpus/seeds" "$findings"
scripts/make-fuzz-seeds.sh "$corpus/seeds" >/dev/null
cp tests/pictures/* "$corpus/seeds/"

# The decoding process may use 2 GB; a picture within the size limits needs
# at most about 800 MB here (its pixels, then the stretched copy).
build/fuzz/fuzz/picture_fuzzer -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$corpus/run" "$corpus/seeds" \
    2>&1 | grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)' || true
# libFuzzer's own exit status is lost in the pipe: any crash, leak, memory
# blow-up or input running past the time-out fails the run. Slow inputs
# (over ten seconds, which a loaded machine can make of a large but valid
# picture) are only shown.
if compgen -G "$findings/slow-unit-*" >/dev/null; then
    echo "slow inputs (not failures; look whether they do needless work):"
    ls -l "$findings"/slow-unit-*
fi
if compgen -G "$findings/[!s]*" >/dev/null; then
    echo "fuzzing found inputs that crash or blow up:" >&2
    ls -l "$findings" >&2
    exit 1
fi
