// SPDX-License-Identifier: GPL-3.0-or-later

#include "printing/PagePrintout.h"

#include "graphics/Context.h"
#include "graphics/Image.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/translation.h>

#include <algorithm>
#include <cmath>

namespace
{
// The print job's name, as the printing system lists it.
const char* const PrintoutTitle = wxTRANSLATE("Printout");
constexpr graphics::Argb PaperWhite = 0xFFFFFFFF;
} // namespace

void ResizeBitmap(wxBitmap& bitmap, int width, int height)
{
    const graphics::Image source = graphics::Image::FromBitmap(bitmap);
    wxBitmap resized(width, height, -1);
    {
        wxMemoryDC dc(resized);
        graphics::Context g(dc);
        g.Clear(PaperWhite);
        g.SetSmoothing(graphics::Smoothing::HighQuality);
        g.SetInterpolation(graphics::Interpolation::HighQualityBicubic);
        g.DrawImageRect(source, 0.0f, 0.0f, float(width), float(height));
    }
    bitmap = resized;
}

PagePrintout::PagePrintout() : wxPrintout(_(PrintoutTitle)) {}

PagePrintout::~PagePrintout() = default;

bool PagePrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    if (page == 1)
        DrawPage(*dc);
    return true;
}

void PagePrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    *minPage = *maxPage = *selPageFrom = *selPageTo = 1;
}

void PagePrintout::DrawPage(wxDC& dc)
{
    int printerX = 0, printerY = 0, screenX = 0, screenY = 0;
    GetPPIPrinter(&printerX, &printerY);
    GetPPIScreen(&screenX, &screenY);
    const float scale =
        std::min(float(printerX) / float(screenX), float(printerY) / float(screenY));

    int dcW = 0, dcH = 0, pageW = 0, pageH = 0;
    dc.GetSize(&dcW, &dcH);
    GetPageSizePixels(&pageW, &pageH);
    if (dcW <= 0 || dcH <= 0)
    {
        dcW = pageW;
        dcH = pageH;
    }
    const float w = float(dcW), h = float(dcH);
    const float u = std::min(scale * (w / float(pageW)), scale * (h / float(pageH)));

    {
        // Not by the DC's own background: a printer's DC lays it under the
        // page with an operator PDF lacks, which turns the whole page into
        // one coarse picture.
        graphics::Context g(dc);
        g.Clear(PaperWhite);
    }

    // A device that reports no resolution or size gives no usable scale.
    if (!m_image || !m_image->IsOk() || !std::isfinite(u) || u <= 0)
        return;
    const float bw = float(m_image->GetWidth());
    const float bh = float(m_image->GetHeight());
    const float x = (w - bw * u) * 0.5f;
    const float y = (h - bh * u) * 0.5f;
    const int width = int(u * bw);
    const int height = int(u * bh);
    // A page so small (or resolutions so odd) that the picture shrinks to
    // nothing stays white.
    if (width < 1 || height < 1)
        return;

    if (m_renderer && !IsPreview())
    {
        // Made afresh at the printer's own resolution, or finer where the
        // device counts coarser units than a sharp print needs (a PDF's
        // points), and then laid into the same box.
        const int sharp = std::max(width, int(std::ceil(bw / float(screenX) * float(MinimumDpi))));
        const graphics::Image picture = m_renderer(sharp);
        graphics::Context g(dc);
        if (sharp == width && width == height)
            g.DrawImage(picture, int(x), int(y));
        else
            g.DrawImageRect(picture, float(int(x)), float(int(y)), float(width), float(height));
        return;
    }

    wxBitmap copy = m_image->GetSubBitmap(wxRect(0, 0, m_image->GetWidth(), m_image->GetHeight()));
    ResizeBitmap(copy, width, height);
    dc.DrawBitmap(copy, int(x), int(y), false);
}
