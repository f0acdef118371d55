#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every catalogue in po/ translates every text of the template the build made
# from the sources: none untranslated, none fuzzy, and msgfmt's checks of the
# translations (format directives, mnemonics) pass.
#
#   scripts/check-translations.sh <build>/po/mandoro.pot
set -euo pipefail
pot=${1:?the template the build made (build folder/po/mandoro.pot)}
cd "$(dirname "$0")/.."

failures=0
for po in po/*.po; do
    # The catalogue as it would be after taking in the template's texts.
    stats=$(msgmerge --quiet --output-file=- "$po" "$pot" |
        msgfmt --check --statistics --output-file=/dev/null - 2>&1) || {
        echo "$po: $stats"
        failures=$((failures + 1))
        continue
    }
    echo "$po: $stats"
    if [[ "$stats" == *untranslated* || "$stats" == *fuzzy* ]]; then
        failures=$((failures + 1))
    fi
done
if ((failures > 0)); then
    echo "$failures catalogue(s) do not translate every text; update them with" \
        "msgmerge --update po/<language>.po $pot"
    exit 1
fi
