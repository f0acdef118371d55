// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Context.h"
#include "graphics/Image.h"
#include "graphics/Path.h"

class wxBitmap;

// Builds a kaleidoscope image: cuts the wedge at the start angle out of the
// source and lays copies of it round the centre of the destination, every
// second copy mirrored, so that neighbouring slices mirror each other across
// their shared edge. Lives as long as the view it draws for and keeps its
// scratch image between rebuilds.
class SliceRenderer
{
public:
    SliceRenderer();
    ~SliceRenderer();
    SliceRenderer(const SliceRenderer&) = delete;
    SliceRenderer& operator=(const SliceRenderer&) = delete;

    // The slice counts the program offers, in the order of the Slices slider.
    static constexpr int SliceCounts[] = {4, 6, 8, 10, 12, 16, 18, 20, 24, 30, 36};

    // Overwrites the whole destination. sliceCount is one of SliceCounts;
    // startAngle the wedge's start in whole degrees
    // (clockwise from +x, 270 straight up). Source and destination are the same
    // size.
    void Render(const wxBitmap& source, wxBitmap* destination, int sliceCount, int startAngle);
    // The same from the source of the last Render: a turn of an unchanged
    // picture spares copying it out of the bitmap again.
    void RenderAgain(wxBitmap* destination, int sliceCount, int startAngle);

    // Draws the slices through Cairo's own image path instead of our sampler,
    // to compare the two.
    void SetImagePath(graphics::ImagePath path) { m_imagePath = path; }

    // Turns the pairs so that the slices fill the part of the circle the
    // chosen method completes by mirroring; exposed for the tests.
    static float RotationOffset(int sliceCount, int startAngle);

    enum class Method
    {
        Full,
        Half,
        Quarter
    };
    static Method MethodFor(int sliceCount);

private:
    void DrawPair(graphics::Context& g, const graphics::Image& source, float x);
    void DrawPairs(graphics::Context& g, const graphics::Image& source, float limit);
    void RenderFull(graphics::Context& g, const graphics::Image& source);
    void RenderHalf(graphics::Context& g, const graphics::Image& source);
    void RenderQuarter(graphics::Context& g, const graphics::Image& source);
    // The pairs drawn up to limit degrees into the scratch image,
    // cleared first.
    void DrawPairsOnScratch(const graphics::Image& source, float limit);

    int m_sliceCount = 0;
    int m_startAngle = 0;
    float m_baseRotation = 0;
    float m_sweep = 0;
    float m_rotationOffset = 0;
    graphics::Path m_wedgePath;
    float m_cx = 0, m_cy = 0;
    int m_width = 0, m_height = 0;
    wxBitmap* m_destination = nullptr;
    graphics::ImagePath m_imagePath = graphics::ImagePath::OwnSampler;
    graphics::Image m_source{0, 0};
    graphics::Image m_scratch{0, 0};
};
