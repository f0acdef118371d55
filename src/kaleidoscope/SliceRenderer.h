// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Context.h"
#include "graphics/Image.h"
#include "graphics/Matrix.h"
#include "kaleidoscope/KaleidoscopeLayout.h"
#include "kaleidoscope/ScopeSettings.h"

#include <vector>

// Builds a kaleidoscope image: cuts the wedge at the start angle out of the
// source and lays copies of it round the centre of the destination, every
// second copy mirrored, so that neighbouring slices mirror each other across
// their shared edge. Keeps only a scratch image between calls, so that a
// rebuild allocates nothing.
class SliceRenderer
{
public:
    SliceRenderer();
    ~SliceRenderer();
    SliceRenderer(const SliceRenderer&) = delete;
    SliceRenderer& operator=(const SliceRenderer&) = delete;

    // The slice counts the program offers, in the order of the Slices slider.
    static constexpr int SliceCounts[] = {4, 6, 8, 10, 12, 16, 18, 20, 24, 30, 36};

    // Overwrites the whole destination, a square of any size, with the
    // kaleidoscope of the source (a square, stretched to the destination's
    // size) for the settings' slice count and start angle; the border colour
    // plays no part. The pixels depend on nothing but the arguments.
    void Render(const graphics::Image& source, const ScopeSettings& settings,
                graphics::Image& destination);

    // Draws the slices through Cairo's own image path instead of our sampler,
    // to compare the two.
    void SetImagePath(graphics::ImagePath path) { m_imagePath = path; }

    // Lays the copies where the layout puts them; its output size must be
    // the destination's.
    void Render(const graphics::Image& source, const KaleidoscopeLayout& layout,
                graphics::Image& destination);

    // The same kaleidoscope laid the plain way: every copy under every
    // mirror drawn through its clip, none flipped as a whole image. Slower;
    // the measure the flips are held to.
    void RenderEveryCopy(const graphics::Image& source, const KaleidoscopeLayout& layout,
                         graphics::Image& destination) const;

    // Turns the pairs so that the slices fill the part of the circle the
    // chosen method completes by mirroring; exposed for the tests.
    static float RotationOffset(int sliceCount, int startAngle);

    using Method = KaleidoscopeLayout::Method;
    static Method MethodFor(int sliceCount);

private:
    struct Layout;
    void DrawPairs(graphics::Context& g, const graphics::Image& source, const Layout& layout) const;
    // The pairs drawn into the scratch image, cleared first.
    void DrawPairsOnScratch(const graphics::Image& source, const Layout& layout);

    graphics::ImagePath m_imagePath = graphics::ImagePath::OwnSampler;
    graphics::Image m_scratch{0, 0};
};
