// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class wxBitmap;

namespace bench
{
// A busy canvas drawing, 300 x 300: forty strokes of four colours and several
// widths over white, the same for every benchmark that draws from it.
wxBitmap StrokeDrawing();
} // namespace bench
