#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line as a user meets it in a terminal or through a file
# manager: --help and --version print and exit without needing a display, an
# unknown option is refused with status 2, and a picture named on the command
# line is open when the main window comes up; one that cannot be read is
# reported as Open reports it, and the canvas starts empty.
source "$(dirname "$0")/lib.sh"

WHITE=ffffff
GREEN=00c000

log "--help"
run_plain --help
((STATUS == 0)) || fail "--help exited with $STATUS: $ERR"
[[ "$OUT" == "Usage: mandoro [OPTION]... [FILE]"* ]] || fail "--help printed: $OUT"
[[ -z "$ERR" ]] || fail "--help wrote on standard error: $ERR"

log "--version"
run_plain --version
((STATUS == 0)) || fail "--version exited with $STATUS: $ERR"
[[ "$(head -1 <<<"$OUT")" =~ ^mandoro\ \(Mandoro\)\ [0-9.]+$ ]] || fail "--version printed: $OUT"
grep -q "GPLv3+" <<<"$OUT" || fail "--version names no licence: $OUT"

log "an unknown option"
run_plain --frobnicate picture.png
((STATUS == 2)) || fail "an unknown option exited with $STATUS"
[[ -z "$OUT" ]] || fail "an unknown option printed on standard output: $OUT"
[[ "$ERR" == "mandoro: unrecognized option '--frobnicate'"* ]] || fail "an unknown option said: $ERR"

log "a picture named on the command line"
e2e_session
picture="$E2E_TMP/green field.png"
convert -size 80x60 "xc:#$GREEN" "$picture"
start_main "$picture"
expect_canvas has $GREEN "the picture named on the command line"
app_kill

log "a file that is not a picture"
notes="$E2E_TMP/notes.png"
echo "only words" >"$notes"
start_main_answering "Mandoro Error" "$notes"
expect_canvas has $WHITE "the canvas after a file that could not be read"
expect_canvas lacks $GREEN "the canvas after a file that could not be read"
log "passed"
