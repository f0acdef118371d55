// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Image.h"

#include <wx/print.h>

#include <functional>

class wxBitmap;
class wxDC;

// One page with the picture alone, centred, at the size it has on the screen.
class PagePrintout : public wxPrintout
{
public:
    PagePrintout();
    ~PagePrintout() override;

    // The picture to print; not owned, read each time the page is drawn.
    void SetImage(const wxBitmap* image) { m_image = image; }

    // Makes the same picture afresh, size x size pixels.
    using Renderer = std::function<graphics::Image(int size)>;
    // With a renderer, the printed page (not the preview) holds the picture
    // made at the printer's resolution, and never below MinimumDpi, in the
    // same place and size as the screen picture would take.
    void SetRenderer(Renderer renderer) { m_renderer = std::move(renderer); }
    static constexpr int MinimumDpi = 300;

    // False when there is no device context; page 1 draws the picture.
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    // Clears dc to white and draws the picture centred on it, one screen pixel
    // becoming PPIPrinter / PPIScreen printer pixels, shrunk with the DC where
    // the DC is smaller than the page (the preview). A DC that tells no size
    // of its own (a graphics context over a print surface) is the page.
    void DrawPage(wxDC& dc);

private:
    const wxBitmap* m_image = nullptr;
    Renderer m_renderer;
};

// Replaces bitmap by a copy of itself resized to width x height (both at
// least 1) with bicubic resampling, over opaque white.
void ResizeBitmap(wxBitmap& bitmap, int width, int height);
