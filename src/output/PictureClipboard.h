#pragma once

class wxBitmap;

// Pictures on the system clipboard, in the platform's bitmap format.
class PictureClipboard
{
public:
    // Replaces the clipboard's contents by the picture. False if the
    // clipboard could not be opened; then nothing is copied.
    static bool Copy(const wxBitmap& picture);

    // The bitmap the clipboard holds. Not valid if it cannot be opened, offers
    // no bitmap, or offers one and then delivers nothing usable; the last is
    // reported through the toolkit's log.
    static wxBitmap Paste();
};
