// SPDX-License-Identifier: GPL-3.0-or-later

#include "BenchPictures.h"

#include "graphics/Context.h"
#include "graphics/Pen.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <cmath>

namespace bench
{
// Draws straight lines through a memory DC, with ends computed from the loop index instead of
// random numbers, so repeated calls give the same picture.
wxBitmap StrokeDrawing()
{
    constexpr int Size = 300;
    wxBitmap bitmap(Size, Size, -1);
    wxMemoryDC dc(bitmap);
    graphics::Context g(dc);
    g.Clear(0xFFFFFFFF);
    g.SetSmoothing(graphics::Smoothing::HighQuality);
    const graphics::Argb colours[] = {0xFFFF0000, 0xFF00A000, 0xFF0000FF, 0xFF808000};
    for (int i = 0; i < 40; ++i)
    {
        graphics::Pen pen(colours[i % 4], 1.0f + i % 7);
        // Ends stay between 10 and 290, so even width 7 clears the edges.
        g.DrawLine(pen, 150 + static_cast<int>(140 * std::cos(i * 0.7)),
                   150 + static_cast<int>(140 * std::sin(i * 1.3)),
                   150 + static_cast<int>(120 * std::cos(i * 1.9)),
                   150 + static_cast<int>(120 * std::sin(i * 0.4)));
    }
    return bitmap;
}
} // namespace bench
