// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphics/Argb.h"

#include <wx/colour.h>

namespace graphics
{

// Converts wxColour to packed Argb and back; channels widen to unsigned 32 bits first, so no shift
// reaches a sign bit.
Argb ToArgb(const wxColour& colour)
{
    return (Argb{0xFF} << 24) | (Argb{colour.Red()} << 16) | (Argb{colour.Green()} << 8) |
           Argb{colour.Blue()};
}

wxColour ToColour(Argb argb)
{
    return wxColour(RedOf(argb), GreenOf(argb), BlueOf(argb));
}

} // namespace graphics
