// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphics/Overlay.h"

#include <utility>

namespace graphics
{

// Takes over a picture and finds once, for each row, the longest run of zero pixels, so that
// drawing code can look it up.
Overlay::Overlay(Image picture) : m_picture(std::move(picture))
{
    const int w = m_picture.Width(), h = m_picture.Height();
    m_clear.resize(h);
    for (int y = 0; y < h; ++y)
    {
        const std::uint32_t* row = m_picture.Row(y);
        Run& longest = m_clear[y];
        for (int x = 0; x < w;)
        {
            if (row[x] != 0)
            {
                ++x;
                continue;
            }
            const int from = x;
            while (x < w && row[x] == 0)
                ++x;
            // Of equal runs the first stays: zeros at 2-4 and 7-9 give {2, 5}.
            if (x - from > longest.to - longest.from)
                longest = {from, x};
        }
    }
}

} // namespace graphics
