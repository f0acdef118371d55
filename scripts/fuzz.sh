#!/usr/bin/env bash
# Builds the picture decoding fuzz target with clang, libFuzzer and
# AddressSanitizer (no display needed) and runs it for a bounded time,
# starting from small valid pictures of every format and from every picture
# that once crashed a decoder or blew up its memory (tests/pictures).
# Usage: scripts/fuzz.sh [seconds]   (default 180)
# A crash or a memory blow-up ends it with a failure; the input that caused
# it is left in build/fuzz/findings/ to become a regression picture.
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
# libFuzzer's own exit status is lost in the pipe: any finding fails the run.
if compgen -G "$findings/*" >/dev/null; then
    echo "fuzzing found inputs that crash or blow up:" >&2
    ls -l "$findings" >&2
    exit 1
fi
