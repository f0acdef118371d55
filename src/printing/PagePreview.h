// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "printing/PagePrintout.h"

class wxBitmap;
class wxWindow;

// The Print command's preview: a preview frame over two printouts of the
// picture, from which the user prints.
class PagePreview
{
public:
    // Opens the preview frame, owned by the toolkit, and returns at once; if
    // no preview can be made, says so in a message box instead. image must
    // live as long as the frame.
    // The renderer, when given, makes the picture afresh at the printer's
    // resolution (PagePrintout::SetRenderer).
    static void Show(wxWindow* parent, const wxBitmap* image,
                     PagePrintout::Renderer renderer = nullptr);
};
