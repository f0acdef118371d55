// SPDX-License-Identifier: GPL-3.0-or-later

#include "resources/HelpPage.h"

#include <wx/translation.h>

namespace
{
// One item of a section: its label (none for a plain paragraph) and its text,
// each translated as a whole, HTML included.
struct Item
{
    // Null marks a plain paragraph: HelpPage then leaves out the coloured label and writes the
    // text alone, still as an entry of the section's list. In the table below, only the section on
    // program use has such items.
    const char* label;
    // Goes into the page unescaped, so tags in it take effect and a character with a meaning in
    // HTML has to be written as an entity, as the quotation marks in the entry for the colour grid
    // are. The pieces a long text is split into are joined by the compiler and looked up as one
    // text; a space has to stand at each seam, or two words run together.
    const char* text;
};

// One block of the page: a heading and the bulleted list under it. As a plain aggregate it lets
// the whole help text stand as one nested table, so a new section or item needs only a new entry
// there and no change to HelpPage.
struct Section
{
    // Carries no markup of its own, since HelpPage sets its size and colour. Unlike an item's
    // label it is not tested for null, so each section needs one.
    const char* heading;
    // Refers to an array of items without owning it. That array lives as long as the Section it
    // initialises, here for the whole run because the table is static; a copy of a Section that
    // outlived the original would point at items that are gone.
    std::initializer_list<Item> items;
};

// wxTRANSLATE only marks a literal for the tools that collect texts to translate and leaves it in
// English, here and in the table. The lookup has to wait for wxGetTranslation, since these
// constants are set up before the program can have chosen a language. The English text is also the
// key: rewording it, even by one character, loses its translations until the catalogues are
// updated, and the English shows instead.
const char* const Title = wxTRANSLATE("Mandoro Help");

// clang-format off
const Section Sections[] = {
    {wxTRANSLATE("Program Use:"), {
        {nullptr, wxTRANSLATE("Draw within the pie wedge and see the results reflected in the "
            "kaleidoscope. Change the <b>Pen Width</b> and <b>color</b> and change the number of "
            "<b>Slices</b> in the kaleidoscope. Use the <b>Rotation</b> slider to rotate the pie "
            "wedge and change the kaleidoscope image or turn on <b>Auto Rotate</b> to watch it "
            "rotate on its own. <b>Undo</b> a previous drawing mistake. <b>Copy</b> the "
            "kaleidoscope image for pasting into another application or <b>Paste</b> an image into "
            "the canvas portion to see it reflected in the kaleidoscope. <b>Open</b> an existing "
            "image to see reflected in the kaleidoscope and <b>Save</b> both the canvas image and "
            "the kaleidoscope image.")},
        {nullptr, wxTRANSLATE("You can also draw on the kaleidoscope itself, with the same pen: "
            "each stroke is folded back into the pie wedge, so it shows in every slice at once and "
            "in the wedge on the canvas. Only the inside of the circle is drawn on.")}}},
    {wxTRANSLATE("Controls:"), {
        {wxTRANSLATE("Rotation:"),
         wxTRANSLATE("Rotate the pie wedge to change to kaleidoscope image.")},
        {wxTRANSLATE("Slices:"),
         wxTRANSLATE("Set the number of slices for the kaleidoscope image.")},
        {wxTRANSLATE("Pen Width:"), wxTRANSLATE("Set the width of the drawing pen.")},
        {wxTRANSLATE("Color Selection Grid:"),
         wxTRANSLATE("Change the color of the drawing pen by clicking one of the colors. A custom "
            "color can be selected from the Color menu or by clicking the &quot;current color "
            "indicator&quot; located above the color grid.")}}},
    {wxTRANSLATE("File Menu:"), {
        {wxTRANSLATE("New:"), wxTRANSLATE("(Ctrl+N) Create an empty drawing canvas.")},
        {wxTRANSLATE("Open:"),
         wxTRANSLATE("(Ctrl+O) Open an existing image. If the image is not the exact size of the "
            "canvas, it will be resized to fit. A photo that its camera marked as taken on its "
            "side or upside down is turned upright first. A file that ends before its picture "
            "does (an incomplete download, for one) is not opened: Mandoro says that it is damaged "
            "or incomplete and your drawing stays. If a picture takes a while to read, a small "
            "window offers Cancel, which also leaves your drawing as it was.")},
        {wxTRANSLATE("Open Recent:"),
         wxTRANSLATE("Open one of the drawings and pictures you opened or saved last. One that "
            "is no longer there is taken off the list.")},
        {wxTRANSLATE("Save Drawing:"),
         wxTRANSLATE("(Ctrl+Shift+S) Save the drawing with every stroke, the slices, the "
            "rotation, the pen and the colors as a drawing file (.ora), to go on with it later; "
            "Open brings it back as it was, and Undo still takes back the last stroke. The first "
            "save asks for a name, later ones save under it. The title shows the drawing's name, "
            "marked with * while it has unsaved changes.")},
        {wxTRANSLATE("Save Drawing As:"),
         wxTRANSLATE("Save the drawing as a drawing file under a new name, and go on under "
            "that name.")},
        {wxTRANSLATE("Save Canvas:"), wxTRANSLATE("(Ctrl+S) Save the drawing surface as a file.")},
        {wxTRANSLATE("Save Scope:"),
         wxTRANSLATE("(Ctrl+K) Save the kaleidoscope image as a file. Both saves write the type "
            "the file name ends in: .png, .jpg or .jpeg, or .bmp; a name without an ending is "
            "saved as PNG.")},
        {wxTRANSLATE("Save Animation:"),
         wxTRANSLATE("(Ctrl+M) Save one full turn of the kaleidoscope as an animated GIF, or as a "
            "smaller animated WebP when the file name ends in .webp. Below the file list, the save "
            "dialog offers larger sizes, up to 1200 pixels wide, drawn afresh from your strokes.")},
        {wxTRANSLATE("Save Replay:"),
         wxTRANSLATE("Save the kaleidoscope as your drawing was made, as an animated GIF or WebP: "
            "it starts from the background, adds the strokes in the order you drew them (not one "
            "you have undone) within about ten seconds, and holds the finished picture for two "
            "seconds. The slices and the rotation are those of the moment you save.")},
        {wxTRANSLATE("Export:"),
         wxTRANSLATE("(Ctrl+Shift+E) Save the kaleidoscope at a size of your choice, from 300 to "
            "8192 pixels across, drawn again from your strokes at that size: sharp for printing "
            "or for a wall. The file name's ending, or the type chosen in the dialog, gives the "
            "type: PNG, JPEG, lossless WebP, or SVG and PDF, which keep the strokes as lines and "
            "stay sharp at any size. Outside the circle is the border color, or transparent if "
            "you ask (not in JPEG). A long export shows its progress and can be cancelled.")},
        {wxTRANSLATE("Print:"),
         wxTRANSLATE("(Ctrl+P) Print the kaleidoscope with its border color, at the size it has on "
            "the screen, in the middle of the page. A preview comes first; its Print button "
            "starts the printing.")},
        {wxTRANSLATE("Exit:"), wxTRANSLATE("(Ctrl+Q) Close the program.")}}},
    {wxTRANSLATE("Edit Menu:"), {
        {wxTRANSLATE("Undo:"),
         wxTRANSLATE("(Ctrl+Z) Undo the previous drawing stroke. Click again to undo the previous "
            "undo.")},
        {wxTRANSLATE("Copy:"),
         wxTRANSLATE("(Ctrl+C) Copy the current kaleidoscope image onto the clipboard for pasting "
            "into another program.")},
        {wxTRANSLATE("Paste:"),
         wxTRANSLATE("(Ctrl+V) Paste an image (PNG, BMP, JPEG or GIF) from another program onto "
            "the drawing surface. This will replace the current drawing with the new image. "
            "Pasted images are turned and checked the same way as opened ones.")}}},
    {wxTRANSLATE("Color Menu:"), {
        {wxTRANSLATE("Draw Color:"),
         wxTRANSLATE("Change the current pen color to a custom color. The draw color can also be "
            "selected from the color selection grid.")},
        {wxTRANSLATE("Border Color:"), wxTRANSLATE("Change the color of the kaleidoscope's border.")},
        {wxTRANSLATE("Background Color:"),
         wxTRANSLATE("Set the color of the kaleidoscope's background. This needs to be set "
            "<b>before drawing</b> on the canvas.")}}},
    {wxTRANSLATE("Animate Menu:"), {
        {wxTRANSLATE("Auto Rotate:"),
         wxTRANSLATE("(Ctrl+A) Automatically rotate the pie wedge so that it continuously updates "
            "the kaleidoscope.")}}},
    {wxTRANSLATE("Help Menu:"), {
        {wxTRANSLATE("Help:"),
         wxTRANSLATE("(F1 or Ctrl+H) Show this page. Escape or Ctrl+W closes it.")},
        {wxTRANSLATE("About:"), wxTRANSLATE("Show the version and a link to the web site.")}}},
};
// clang-format on
} // namespace

// Builds the page afresh on each call, with the sections in the order of the table. The texts are
// translated during the call, so a page fetched before a change of language stays in the old one
// and has to be fetched again.
wxString HelpPage()
{
    // The tabs between list items are ignored by the renderer.
    wxString page = "<html><body><font size='5'><b>" + wxGetTranslation(Title) + "</b></font>";
    for (const Section& section : Sections)
    {
        // The line breaks set the section off from the title or from the list before it. The list
        // opened here is closed after the loop over the items, so the two ends have to be changed
        // together.
        page += "<br><br><b><font color='#800000' size='5'>" + wxGetTranslation(section.heading) +
                "</font></b><ul>";
        // Declared inside the loop over the sections, so that each list begins again with this
        // value and the tab set below does not carry over from the section before.
        const char* separator = "";
        for (const Item& item : section.items)
        {
            page += separator;
            page += "<li>";
            // Tested before the lookup, so that a null label never reaches wxGetTranslation, which
            // needs a text to look up.
            if (item.label)
            {
                // The space after the closing tags keeps the label apart from the text that
                // follows, as the labels in the table end in a colon without one.
                page += "<font color='#800000' size='4'><b>" + wxGetTranslation(item.label) +
                        "</b></font> ";
            }
            page += wxGetTranslation(item.text) + "</li>";
            // Set only once an item has been written, so the tab goes in front of the second and
            // later entries and none follows the last.
            separator = "\t";
        }
        page += "</ul>";
    }
    return page + "<br><br></body></html>";
}
