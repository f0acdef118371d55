#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of ours names its licence in its first lines; prints the
# files that do not and fails if there is any. Pictures and other data the
# tests read are not source.
set -euo pipefail
cd "$(dirname "$0")/.."

tag="SPDX-License-Identifier: GPL-3.0-or-later"
# One awk over all the files: the names of those whose first three lines lack
# the tag.
missing_files=$(git ls-files --cached --others --exclude-standard -- src tests bench fuzz tools \
    scripts CMakeLists.txt '*/CMakeLists.txt' .ci/run | grep -v '^tests/pictures/' |
    xargs -d '\n' awk -v tag="$tag" '
        FNR == 1 { if (NR > 1 && !found) print name; found = 0; name = FILENAME }
        FNR <= 3 && index($0, tag) { found = 1 }
        END { if (NR > 0 && !found) print name }')
missing=0
while IFS= read -r file; do
    [[ -n "$file" ]] || continue
    echo "no licence line: $file"
    missing=$((missing + 1))
done <<<"$missing_files"
if ((missing > 0)); then
    echo "$missing source file(s) without \"$tag\" in their first three lines"
    exit 1
fi
echo "every source file names its licence"
