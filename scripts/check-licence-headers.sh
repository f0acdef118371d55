#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of ours names its licence in its first lines; prints the
# files that do not and fails if there is any. Pictures and other data the
# tests read are not source.
set -euo pipefail
cd "$(dirname "$0")/.."

tag="SPDX-License-Identifier: GPL-3.0-or-later"
missing=0
while IFS= read -r file; do
    if ! head -3 "$file" | grep -qF "$tag"; then
        echo "no licence line: $file"
        missing=$((missing + 1))
    fi
done < <(git ls-files --cached --others --exclude-standard -- src tests bench fuzz tools scripts \
    CMakeLists.txt '*/CMakeLists.txt' .ci/run | grep -v '^tests/pictures/')
if ((missing > 0)); then
    echo "$missing source file(s) without \"$tag\" in their first three lines"
    exit 1
fi
echo "every source file names its licence"
