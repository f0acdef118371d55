#!/usr/bin/env bash
# A picture that uses up the decoder's CPU limit (lowered to one second for
# the test) is reported as taking too long; meanwhile the progress window
# was up, and once the report is closed the drawing is as it was.
E2E_TIMEOUT=${E2E_TIMEOUT:-20}
export MANDORO_DECODE_CPU_SECONDS=1
source "$(dirname "$0")/lib.sh"
SCRIPTS="$(cd "$(dirname "$0")/../../scripts" && pwd)"

case_too_slow() {
    local dialog box
    python3 "$SCRIPTS/make-test-pictures.py" --slow "$E2E_TMP/slow.png"
    key ctrl+o
    answer_discard_yes
    dialog=$(wait_window "Open..." DIALOG)
    wait_active "$dialog"
    xdotool type --delay 20 "$E2E_TMP/slow.png"
    key Return
    wait_window_gone "Open..." DIALOG
    box=$(wait_window "Mandoro Error" DIALOG)
    wait_active "$box"
    key Return
    wait_window_gone "Mandoro Error" DIALOG
    app_is_running || fail "Mandoro has ended"
    expect_canvas has $PEN_RED "the drawing after a picture that took too long"
}

CASES=(too_slow)
if (($#)); then CASES=("$@"); fi
run_cases "${CASES[@]}"
