#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Mandoro in German, as a user whose desktop speaks German meets it: the
# command line answers in German, the menus open by their German mnemonics,
# the questions, windows and file choosers carry German titles and the
# toolkit's own boxes are German too. In the C locale the same texts stay English.
source "$(dirname "$0")/lib.sh"

locale -a | grep -qix 'de_DE.utf-\?8' || fail "the de_DE.UTF-8 locale is not generated (scripts/install-deps.sh)"

log "the command line in the C locale"
run_plain --help
[[ "$OUT" == "Usage: mandoro [OPTION]... [FILE]"* ]] || fail "--help in the C locale printed: $OUT"

export LANG=de_DE.UTF-8

log "the command line in German"
run_plain --help
((STATUS == 0)) || fail "--help exited with $STATUS: $ERR"
[[ "$OUT" == "Aufruf: mandoro [OPTION]… [DATEI]"* ]] || fail "--help in German printed: $OUT"
run_plain --version
[[ "$OUT" == *$'\n'"Copyright (C) 2026 Die Mandoro-Entwickler"$'\n'* ]] || fail "--version in German printed: $OUT"
run_plain --frobnicate
((STATUS == 2)) || fail "an unknown option exited with $STATUS"
[[ "$ERR" == "mandoro: unbekannte Option »--frobnicate«"* ]] || fail "an unknown option in German said: $ERR"

log "a file that cannot be read: the toolkit's box, in German"
e2e_session
echo "nur Worte" >"$E2E_TMP/notiz.png"
start_main_answering "Mandoro Fehler" "$E2E_TMP/notiz.png"
activate "$MAIN"

log "the File menu by its German mnemonics: Datei > Neu"
draw_stroke
# Alt+D opens "&Datei" and N chooses "&Neu"; in English neither letter
# would reach the command.
key alt+d
key n
question=$(wait_window Leeren DIALOG)
activate "$question"
key Return
wait_window_gone Leeren DIALOG
expect_canvas lacks $PEN_RED "the canvas after Datei > Neu"

log "the help window's German title"
activate "$MAIN"
key F1
help=$(wait_window Mandoro-Hilfe)
activate "$help"
key Escape
wait_window_gone Mandoro-Hilfe

log "Save Animation's chooser, titled for what it saves"
activate "$MAIN"
key ctrl+m
chooser=$(wait_window "Animation speichern …" DIALOG)
activate "$chooser"
key Escape
wait_window_gone "Animation speichern …" DIALOG
log "passed"
