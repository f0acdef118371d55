// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class wxBitmap;
class wxImage;
class wxSize;

// Pictures on the system clipboard: copied in the platform's bitmap format
// (PNG on GTK), pasted from any of the picture types the decoding process
// reads.
class PictureClipboard
{
public:
    // Replaces the clipboard's contents by the picture. False if the
    // clipboard could not be opened; then nothing is copied.
    static bool Copy(const wxBitmap& picture);

    // Whether the clipboard offers a picture as PNG, BMP, JPEG or GIF (it may
    // still turn out to deliver nothing usable).
    static bool HasPicture();

    // The picture the clipboard holds, stretched to fit; of several types
    // offered, the first of PNG, BMP, JPEG and GIF, the lossless ones first.
    // Its bytes are decoded by the decoding process (DecoderProcess), never
    // in this one, whatever the other program sent. Not valid if the clipboard cannot be
    // opened, offers no picture, or offers one and then delivers nothing
    // usable; the last is reported through the toolkit's log. Given large,
    // it also receives the picture at up to 2400 pixels on a side
    // (DecoderProcess::Outcome::large).
    static wxBitmap Paste(const wxSize& fit, wxImage* large = nullptr);
};
