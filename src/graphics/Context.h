// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Argb.h"

#include <memory>

class wxBitmap;
class wxDC;
class wxWindow;

namespace graphics
{

class Image;
class Matrix;
class Overlay;
class Path;
class Pen;

enum class Smoothing
{
    None,       // edges of fills, lines and clips are not anti-aliased
    HighQuality // anti-aliased
};

// How an image is drawn through an aliased clip on an Image or on a bitmap's
// own pixels: by our own bilinear sampler, or by Cairo's general path, which
// gives the same pixels much more slowly; kept so that the two can be
// compared.
enum class ImagePath
{
    OwnSampler,
    Cairo
};

enum class Interpolation
{
    Bilinear,          // the default for every image draw
    HighQualityBicubic // stretched draws only: Catmull-Rom resampling
};

// A drawing context on a device context (memory DC holding a bitmap, paint DC,
// printer DC) or on an Image. Angles are degrees clockwise, y down; fills and
// clips use the even-odd rule; nothing is anti-aliased until SetSmoothing asks
// for it. Whatever the context drew is in the target when it is destroyed.
class Context
{
public:
    explicit Context(wxDC& dc);
    // On what window is drawing in its paint handler: what a paint DC on it
    // gives, without the device context's own set-up. Outside a paint handler
    // it draws nowhere.
    explicit Context(const wxWindow& window);
    // On the bitmap's own pixels: what a memory DC holding the bitmap gives,
    // without the device context's own set-up (fonts, pens, brushes), which
    // costs more than many a drawing.
    explicit Context(wxBitmap& bitmap);
    explicit Context(Image& image);
    ~Context();
    Context(Context&&) noexcept;
    Context& operator=(Context&&) = delete;

    void SetSmoothing(Smoothing mode);
    void SetInterpolation(Interpolation mode);
    void SetImagePath(ImagePath path);

    // Every pixel inside the clip takes the colour, alpha included; the
    // transform plays no part.
    void Clear(Argb color);

    void FillPath(const Path& path, Argb color);
    void FillEllipse(float x, float y, float w, float h, Argb color);
    void DrawLine(const Pen& pen, float x1, float y1, float x2, float y2);
    // Outlined figures as a general-purpose vector API draws them (the
    // picture tool's drawings were first made so): the outline centred on
    // the edge, with round caps and joins, and both the figure and its
    // outline moved by half a pixel when the pen's width is an odd whole
    // number, so that such an outline covers whole pixels.
    void DrawEllipse(double x, double y, double w, double h, Argb fill, const Pen& outline);
    // A cubic Bezier curve from (x0, y0) through the control points (x1, y1)
    // and (x2, y2) to (x3, y3).
    void DrawCurve(const Pen& pen, double x0, double y0, double x1, double y1, double x2, double y2,
                   double x3, double y3);

    // Replaces the clip by the path, placed by the transform in force now; a
    // later transform does not move it.
    void SetClip(const Path& path);
    void ResetClip();

    // Points are mapped by the matrix and then by the transform the target
    // came with (a device context's own origin and scale); compose the steps
    // with Matrix's operator*.
    void SetTransform(const Matrix& matrix);
    void ResetTransform();

    // Draws the image 1:1 with its top left corner at (x, y), source-over.
    void DrawImage(const Image& image, int x, int y);
    // The same for a bitmap's own pixels, its mask ignored: what a DC's Blit
    // from a memory DC holding it gives, without either DC's set-up or a
    // copy of the pixels.
    void DrawBitmap(const wxBitmap& bitmap, int x, int y);
    // DrawBitmap at (0, 0) and then DrawImage of the overlay's picture: one
    // pass that skips the overlay's clear stretches, when the target and the
    // bitmap (same size, without alpha) allow it.
    void DrawBitmapWithOverlay(const wxBitmap& bitmap, const Overlay& overlay);
    // The same for an image that must be opaque (its alpha is taken as
    // whole where the one pass applies).
    void DrawOpaqueImageWithOverlay(const Image& image, const Overlay& overlay);
    // Draws the image at (0, 0), then its left-right mirror over it: what
    // DrawImage, FlipX and DrawImage again give, without touching the image.
    // One pass over the pixels when the target allows it.
    void DrawImageAndMirror(const Image& image);
    // Clear followed by DrawImageAndMirror: with an opaque colour, one pass
    // that only writes the target, when the target allows it.
    void ClearAndDrawImageAndMirror(Argb color, const Image& image);
    // Draws the image stretched into the box, source-over. Under
    // HighQualityBicubic the image is resampled to the box's size rounded to
    // whole pixels and then drawn 1:1.
    void DrawImageRect(const Image& image, float x, float y, float w, float h);

private:
    // Saves the state the target came with and takes its transform as the
    // base of ours.
    void Begin();
    void ApplyState();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace graphics
