#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Print to File through GTK's own print dialog, as a user does: a stroke,
# Ctrl+P, the preview's printer button, "Print to File", a file name and a
# type, Print. The page read back (PDF through poppler, SVG through librsvg)
# holds the kaleidoscope with the stroke's colour, centred on the page as in
# the preview, and the PDF's picture is at least 300 dots per inch. Types
# given on the command line (pdf, svg) run instead of both.
source "$(dirname "$0")/lib.sh"

# The preview's printer button: the first on its tool bar, from the
# preview's top-left inside corner.
PREVIEW_PRINT=(27 22)
# GTK's colour of a chosen row, and the band of the print dialog (from its
# top-left inside corner) that holds the printer list's first row.
SELECTED=3584e4
PRINTER_ROW=(20 70 300 40)
# The page is read back at the screen's resolution: the picture takes as many
# pixels as it has on the screen.
READ_DPI=96
MIN_PICTURE_DPI=300
RED=ff0000

page_shows() {
    window_geometry "$1" || return 1
    has_colour "$1" $((WW / 2 - 20)) $((WH / 2 - 20)) 40 40 ffffff 1
}

printer_chosen() {
    has_colour "$1" "${PRINTER_ROW[@]}" "$SELECTED" 1
}

# Home in the printer list chooses its first row, once the printers are
# listed (they come in after the dialog shows).
choose_first_printer() {
    key Home
    printer_chosen "$1"
}

file_chooser_gone() {
    window_gone "Select a filename"
}

pdf_complete() {
    pdfinfo "$1" >/dev/null 2>&1
}

svg_complete() {
    # It writes only to a regular file.
    rsvg-convert -f png -o "$E2E_TMP/svg-check.png" "$1" >/dev/null 2>&1
}

# page_of <file> <png>: the page drawn at READ_DPI.
page_of() {
    case "$1" in
    *.pdf) pdftoppm -r "$READ_DPI" -png -singlefile "$1" "${2%.png}" ;;
    *.svg) rsvg-convert -d "$READ_DPI" -p "$READ_DPI" -b white -f png -o "$2" "$1" ;;
    esac
}

# inked_box <png>: prints "width height x y" of the box around every pixel
# that is not white.
inked_box() {
    convert "$1" -alpha off -fuzz 2% -trim -format '%w %h %X %Y\n' info: 2>/dev/null | tr -d '+'
}

# print_to <file> <type>: prints the drawing to the file through the dialog.
print_to() {
    local target=$1 type=$2 preview dialog chooser
    key ctrl+p
    preview=$(wait_window "Print Preview")
    wait_active "$preview"
    wait_until "$E2E_TIMEOUT" page_shows "$preview" || fail "the preview shows no page"
    click "$preview" "${PREVIEW_PRINT[@]}"
    dialog=$(wait_window Print DIALOG)
    wait_active "$dialog"
    # From the dialog's tabs into the printer list.
    key Tab
    wait_until "$E2E_TIMEOUT" choose_first_printer "$dialog" ||
        fail "no printer could be chosen in the print dialog"
    # The file's button, right under the list once "Print to File" is chosen.
    key Tab Return
    chooser=$(wait_window "Select a filename" DIALOG)
    wait_active "$chooser"
    key ctrl+a
    xdotool type --delay 20 "$target"
    # The name field may first offer a completion, which takes a Return of
    # its own.
    for _ in 1 2 3; do
        key Return
        wait_until 3 file_chooser_gone && break
    done
    file_chooser_gone || fail "the file chooser did not take $target"
    wait_active "$dialog"
    # The output types are radio buttons after the file's button: PDF,
    # PostScript, SVG.
    if [[ $type == svg ]]; then
        key Tab Right Right
    fi
    key alt+p
    wait_window_gone Print DIALOG
    wait_until 30 "${type}_complete" "$target" || fail "no readable $type at $target"
    activate "$preview"
    key Escape
    wait_window_gone "Print Preview"
    wait_active "$MAIN"
}

# check_page <file>: the kaleidoscope is on the printed page, in the
# stroke's colour, centred, as large as on the screen.
check_page() {
    local file=$1 png="$E2E_TMP/page.png" w h x y pw ph red
    page_of "$file" "$png" || fail "cannot read the page of $file"
    cp "$png" "$E2E_OUT/$(basename "$file").png"
    read -r pw ph < <(identify -format '%w %h\n' "$png")
    read -r w h x y < <(inked_box "$png")
    # A blank page trims to a single pixel.
    ((w > 10 && h > 10)) || fail "$file: the page is blank"
    # The picture's square, a little smaller or larger with the screen's
    # resolution, centred on the page.
    ((w > 200 && w < 400 && h > 200 && h < 400)) ||
        fail "$file: expected the picture about 300 pixels square at $READ_DPI dpi; the ink spans ${w}x$h"
    local cx=$((2 * x + w - pw)) cy=$((2 * y + h - ph))
    ((cx >= -4 && cx <= 4 && cy >= -4 && cy <= 4)) ||
        fail "$file: the picture (${w}x$h at $x,$y) is not centred on the ${pw}x$ph page"
    red=$(file_count_colour "$png" "$RED" 20) || fail "$file: cannot count the colours of the page"
    ((red > 50)) || fail "$file: expected the stroke's red on the page; $red pixels of it"
    log "$file: ${w}x$h at $x,$y on ${pw}x$ph, $red red pixels"
}

# The dots per inch of the PDF's one picture across.
picture_dpi() {
    pdfimages -list "$1" | awk 'NR > 2 { print int($13); exit }'
}

# The printed files stay with the scenario's output, to be looked at.
OUT_DIR="$E2E_OUT/printed"
rm -rf "$OUT_DIR"
mkdir -p "$OUT_DIR"
types=("$@")
((${#types[@]})) || types=(pdf svg)
for type in "${types[@]}"; do
    # Each time as the first print of a session: the dialog comes up with
    # no printer chosen.
    app_kill
    start_main
    draw_stroke
    log "Print to File as $type"
    print_to "$OUT_DIR/page.$type" "$type"
    check_page "$OUT_DIR/page.$type"
    if [[ $type == pdf ]]; then
        dpi=$(picture_dpi "$OUT_DIR/page.pdf")
        ((dpi >= MIN_PICTURE_DPI)) ||
            fail "the PDF's picture has $dpi dots per inch; expected at least $MIN_PICTURE_DPI" \
                "($(pdfimages -list "$OUT_DIR/page.pdf" | tr '\n' ' '))"
    fi
done
log "passed"
