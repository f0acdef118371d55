// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Helpers for tests on pictures in memory, which need no display.

#include <gtest/gtest.h>

#include <wx/colour.h>
#include <wx/image.h>

#include <ostream>
#include <string>

namespace test
{

// Whether two colours differ by at most tolerance in each channel.
bool Near(const wxColour& a, const wxColour& b, int tolerance = 2);
wxColour PixelAt(const wxImage& image, int x, int y);
std::string Describe(const wxColour& c);

// The whole contents of a file (empty when it cannot be read).
std::string ReadBytes(const std::string& path);

// The picture as the toolkit's own encoder for type writes it to a file.
std::string Encoded(const wxImage& image, wxBitmapType type);

// The picture with a palette of its own, which the toolkit's GIF encoder
// needs.
wxImage Paletted(const wxImage& image);

// Whether two pictures have the same size and pixels that differ by at most
// tolerance levels in each channel; a failure says which sizes differ or which
// pixel is the first beyond the tolerance. For EXPECT_TRUE and EXPECT_FALSE.
::testing::AssertionResult ImagesMatch(const wxImage& a, const wxImage& b, int tolerance = 0);

// How far a decoded animation frame is from the picture it stands for: the
// mean error per channel and the share of pixels off by more than a palette
// step and its dithering in some channel. Pictures of different sizes are as
// far as can be.
struct Closeness
{
    double meanError = 0;
    double farShare = 0;
};
Closeness Compare(const wxImage& a, const wxImage& b);
std::ostream& operator<<(std::ostream& out, const Closeness& c);
// Within what the GIF's palette and the lossy WebP do to a frame, as measured
// for Save Animation's frames.
bool CloseEnough(const Closeness& c);

// Whether two pictures are of one size and close enough.
::testing::AssertionResult FramesMatch(const wxImage& a, const wxImage& b);

} // namespace test
