// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Image.h"

#include <vector>

namespace graphics
{

// A picture to be laid over others that is wholly transparent along a
// stretch of each row, as a frame round a round picture is: drawing it can
// pass over that stretch without reading it.
class Overlay
{
public:
    explicit Overlay(Image picture);

    const Image& Picture() const { return m_picture; }
    // Pixels ClearFrom(y) to ClearTo(y) - 1 of row y are transparent: the
    // row's longest such run, empty when it has none.
    int ClearFrom(int y) const { return m_clear[y].from; }
    int ClearTo(int y) const { return m_clear[y].to; }

private:
    struct Run
    {
        int from = 0, to = 0;
    };

    Image m_picture;
    std::vector<Run> m_clear;
};

} // namespace graphics
