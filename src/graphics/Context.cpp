// SPDX-License-Identifier: GPL-3.0-or-later

#include "graphics/Context.h"

#include "graphics/BicubicResampler.h"
#include "graphics/BilinearSampler.h"
#include "graphics/CairoPtr.h"
#include "graphics/Image.h"
#include "graphics/Matrix.h"
#include "graphics/Overlay.h"
#include "graphics/Path.h"
#include "graphics/Pen.h"
#include "graphics/Premultiplied.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace graphics
{

struct Context::Impl
{
    CairoContextPtr cr;
    // The transform the target came with (a DC's own origin and scale); our
    // transforms are relative to it.
    cairo_matrix_t base;
    Smoothing smoothing = Smoothing::None;
    Interpolation interpolation = Interpolation::Bilinear;
    ImagePath imagePath = ImagePath::OwnSampler;

    // On an Image, or on a bitmap's own plain 32-bit pixels, an aliased clip
    // placed by a turn or a mirror is also kept as a mask of the target's
    // size, so that image draws through it can take the hand-written
    // bilinear path instead of pixman's slow general one.
    bool plainPixels = false;
    CairoSurfacePtr clipMask;
    bool clipMaskValid = false;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;

    // A Path's shapes are built once on a scratch context with the identity
    // transform and kept as Cairo's path: the recorded points are the
    // caller's, and Cairo places them by the target's transform when they
    // are appended. Building them straight on the target would round them
    // once instead of twice and split the arcs by the target's scale, which
    // moves edge pixels. The last path built is kept, as a renderer clips to
    // the same wedge many times.
    CairoSurfacePtr scratchSurface;
    CairoContextPtr scratch;
    std::vector<Path::Shape> builtShapes;
    CairoPathPtr built;
    // Adds the path's shapes to the current path of cr (the target's or a
    // mask's), placed by its current transform.
    void AppendPath(cairo_t* to, const Path& path);

    void RecordClip(const Path& path);
    bool DrawThroughClipMask(const Image& image, int x, int y);
    // Where the target allows it, one pass over its pixels draws the image
    // and its mirror, over the target or over an opaque background that
    // replaces it.
    bool ComposeInPlace(const Image& image, const Argb* background);
    // The same for a bitmap with an overlay laid over it.
    bool ComposeInPlace(const wxBitmap& bitmap, const Overlay& overlay);
    // The same for opaque pixels of the overlay's size, from rows of stride
    // bytes, the top byte of each taken as whole.
    bool ComposeInPlace(const unsigned char* from, int fromStride, const Overlay& overlay);
    // The target when it is a plain 32-bit image of w x h pixels, drawn on
    // source-over, whole and unmoved, so that pixel (x, y) of a picture of
    // that size lands on its pixel (x, y); otherwise null.
    cairo_surface_t* WholePlainTarget(int w, int h) const;
};

namespace
{
constexpr double DegToRad = M_PI / 180.0;

void EllipseArc(cairo_t* cr, double cx, double cy, double rx, double ry, double from, double to)
{
    const SaveGuard saved(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, to);
}

void BuildShape(cairo_t* cr, const Path::Shape& s)
{
    using Kind = Path::Shape::Kind;
    cairo_new_sub_path(cr);
    switch (s.kind)
    {
    case Kind::Rectangle:
        cairo_rectangle(cr, s.x, s.y, s.w, s.h);
        return;
    case Kind::Ellipse:
        EllipseArc(cr, s.x + s.w / 2.0, s.y + s.h / 2.0, s.w / 2.0, s.h / 2.0, 0, 2 * M_PI);
        cairo_close_path(cr);
        return;
    case Kind::Pie:
    {
        const double cx = s.x + s.w / 2.0, cy = s.y + s.h / 2.0;
        const double from = s.startDegrees * DegToRad;
        const double to = (double(s.startDegrees) + double(s.sweepDegrees)) * DegToRad;
        cairo_move_to(cr, cx, cy);
        if (s.sweepDegrees >= 0)
            EllipseArc(cr, cx, cy, s.w / 2.0, s.h / 2.0, from, to);
        else
        {
            const SaveGuard saved(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, s.w / 2.0, s.h / 2.0);
            cairo_arc_negative(cr, 0, 0, 1, from, to);
        }
        cairo_close_path(cr);
        return;
    }
    }
}

// 32-bit pixels in memory, one to a unit of the surface, not offset: where
// our own loops can read and write what Cairo would.
bool HasPlainPixels(cairo_surface_t* surface)
{
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    double ox = 0, oy = 0, sx = 0, sy = 0;
    cairo_surface_get_device_offset(surface, &ox, &oy);
    cairo_surface_get_device_scale(surface, &sx, &sy);
    return (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) && ox == 0 && oy == 0 &&
           sx == 1 && sy == 1;
}
} // namespace

void Context::Impl::AppendPath(cairo_t* to, const Path& path)
{
    if (!built || builtShapes != path.Shapes())
    {
        if (!scratch)
        {
            scratchSurface.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
            scratch.reset(cairo_create(scratchSurface.get()));
        }
        cairo_t* s = scratch.get();
        cairo_new_path(s);
        for (const Path::Shape& shape : path.Shapes())
            BuildShape(s, shape);
        built.reset(cairo_copy_path(s));
        builtShapes = path.Shapes();
    }
    cairo_append_path(to, built.get());
}

void Context::Impl::RecordClip(const Path& path)
{
    cairo_surface_t* target = cairo_get_target(cr.get());
    const int w = cairo_image_surface_get_width(target);
    const int h = cairo_image_surface_get_height(target);
    if (!clipMask)
        clipMask.reset(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
    CairoContextPtr m(cairo_create(clipMask.get()));
    cairo_set_operator(m.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(m.get(), 0, 0, 0, 0);
    cairo_rectangle(m.get(), clipLeft, clipTop, clipRight - clipLeft, clipBottom - clipTop);
    cairo_fill(m.get());

    // The same rasterisation as the clip: even-odd, aliased, placed by the
    // transform in force.
    cairo_matrix_t ctm;
    cairo_get_matrix(cr.get(), &ctm);
    cairo_set_matrix(m.get(), &ctm);
    cairo_set_antialias(m.get(), CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(m.get(), CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_path(m.get());
    AppendPath(m.get(), path);
    cairo_identity_matrix(m.get());
    double x1, y1, x2, y2;
    cairo_fill_extents(m.get(), &x1, &y1, &x2, &y2);
    cairo_set_source_rgba(m.get(), 0, 0, 0, 1);
    cairo_fill(m.get());
    m.reset();
    cairo_surface_flush(clipMask.get());

    clipLeft = std::max(0, static_cast<int>(std::floor(x1)));
    clipTop = std::max(0, static_cast<int>(std::floor(y1)));
    clipRight = std::min(w, static_cast<int>(std::ceil(x2)));
    clipBottom = std::min(h, static_cast<int>(std::ceil(y2)));
    clipMaskValid = cairo_surface_status(clipMask.get()) == CAIRO_STATUS_SUCCESS;
}

bool Context::Impl::DrawThroughClipMask(const Image& image, int x, int y)
{
    cairo_surface_t* target = cairo_get_target(cr.get());
    cairo_surface_t* source = image.Surface();
    // Only a 32-bit target records a clip mask.
    if (!clipMaskValid || imagePath != ImagePath::OwnSampler ||
        cairo_get_operator(cr.get()) != CAIRO_OPERATOR_OVER)
        return false;

    // Destination pixels back to source pixels: the inverse of the transform,
    // less the image's own offset.
    cairo_matrix_t inverse;
    cairo_get_matrix(cr.get(), &inverse);
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return false;
    const BilinearSampler::Inverse m = {inverse.xx, inverse.yx,     inverse.xy,
                                        inverse.yy, inverse.x0 - x, inverse.y0 - y};

    cairo_surface_flush(target);
    cairo_surface_flush(source);
    const BilinearSampler::Pixels to{
        cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target),
        cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
    const BilinearSampler::Pixels from{
        cairo_image_surface_get_data(source), cairo_image_surface_get_stride(source),
        cairo_image_surface_get_width(source), cairo_image_surface_get_height(source)};
    BilinearSampler::Draw(to, cairo_image_surface_get_data(clipMask.get()),
                          cairo_image_surface_get_stride(clipMask.get()), clipLeft, clipTop,
                          clipRight, clipBottom, from, m);
    cairo_surface_mark_dirty(target);
    return true;
}

cairo_surface_t* Context::Impl::WholePlainTarget(int w, int h) const
{
    cairo_t* c = cr.get();
    cairo_surface_t* target = cairo_get_target(c);
    if (cairo_get_operator(c) != CAIRO_OPERATOR_OVER || !HasPlainPixels(target) ||
        cairo_image_surface_get_width(target) != w || cairo_image_surface_get_height(target) != h)
        return nullptr;

    cairo_matrix_t m;
    cairo_get_matrix(c, &m);
    if (m.xx != 1 || m.yx != 0 || m.xy != 0 || m.yy != 1 || m.x0 != 0 || m.y0 != 0)
        return nullptr;
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(c);
    const bool whole = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1 &&
                       clip->rectangles[0].x <= 0 && clip->rectangles[0].y <= 0 &&
                       clip->rectangles[0].x + clip->rectangles[0].width >= w &&
                       clip->rectangles[0].y + clip->rectangles[0].height >= h;
    cairo_rectangle_list_destroy(clip);
    return whole ? target : nullptr;
}

bool Context::Impl::ComposeInPlace(const Image& image, const Argb* background)
{
    cairo_surface_t* source = image.Surface();
    const int w = image.Width();
    const int h = image.Height();
    cairo_surface_t* target = WholePlainTarget(w, h);
    if (!target || target == source)
        return false;

    cairo_surface_flush(target);
    cairo_surface_flush(source);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    for (int y = 0; y < h; ++y)
    {
        // On a target without alpha only the colour channels count; they
        // come out as pixman's.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        if (background)
            OverWithMirrorOn(*background, image.Row(y), row, w);
        else
            OverWithMirror(image.Row(y), row, w);
    }
    cairo_surface_mark_dirty(target);
    return true;
}

bool Context::Impl::ComposeInPlace(const wxBitmap& bitmap, const Overlay& overlay)
{
    const Image& picture = overlay.Picture();
    const int w = picture.Width();
    const int h = picture.Height();
    if (!bitmap.IsOk() || bitmap.GetWidth() != w || bitmap.GetHeight() != h)
        return false;
    cairo_surface_t* target = WholePlainTarget(w, h);
    if (!target)
        return false;
    // The bitmap's own pixels, as its Cairo source pattern holds them: only
    // plain ones without alpha, placed 1:1.
    cairo_t* c = cr.get();
    const SaveGuard saved(c);
    bitmap.SetSourceSurface(c, 0, 0);
    cairo_surface_t* source = nullptr;
    cairo_matrix_t placed;
    cairo_pattern_get_matrix(cairo_get_source(c), &placed);
    double sx = 0, sy = 0;
    if (cairo_pattern_get_surface(cairo_get_source(c), &source) != CAIRO_STATUS_SUCCESS ||
        source == target || cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(source) != CAIRO_FORMAT_RGB24 ||
        cairo_image_surface_get_width(source) != w || cairo_image_surface_get_height(source) != h)
        return false;
    cairo_surface_get_device_scale(source, &sx, &sy);
    if (sx != 1 || sy != 1 || placed.xx != 1 || placed.yx != 0 || placed.xy != 0 ||
        placed.yy != 1 || placed.x0 != 0 || placed.y0 != 0)
        return false;

    cairo_surface_flush(source);
    return ComposeInPlace(cairo_image_surface_get_data(source),
                          cairo_image_surface_get_stride(source), overlay);
}

bool Context::Impl::ComposeInPlace(const unsigned char* from, int fromStride,
                                   const Overlay& overlay)
{
    const Image& picture = overlay.Picture();
    const int w = picture.Width();
    const int h = picture.Height();
    cairo_surface_t* target = WholePlainTarget(w, h);
    if (!target)
        return false;
    cairo_surface_flush(target);
    unsigned char* to = cairo_image_surface_get_data(target);
    const int toStride = cairo_image_surface_get_stride(target);
    for (int y = 0; y < h; ++y)
    {
        const auto* in = reinterpret_cast<const std::uint32_t*>(from + y * fromStride);
        auto* out = reinterpret_cast<std::uint32_t*>(to + y * toStride);
        // The top byte of a pixel without alpha is undefined: it counts as
        // whole, as pixman reads it.
        const std::uint32_t* over = picture.Row(y);
        const int clearFrom = overlay.ClearFrom(y), clearTo = overlay.ClearTo(y);
        OverOpaque(over, in, out, clearFrom);
        CopyAsOpaque(in + clearFrom, out + clearFrom, clearTo - clearFrom);
        OverOpaque(over + clearTo, in + clearTo, out + clearTo, w - clearTo);
    }
    cairo_surface_mark_dirty(target);
    return true;
}

namespace
{
cairo_t* NativeContext(wxDC& dc)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    return gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
}

CairoContextPtr Referenced(cairo_t* cr)
{
    if (cr)
        return CairoContextPtr(cairo_reference(cr));
    // No Cairo context behind the DC: draw into a scratch surface, so that
    // calls stay harmless.
    CairoSurfacePtr none(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0));
    return CairoContextPtr(cairo_create(none.get()));
}
} // namespace

Context::Context(wxDC& dc) : m_impl(std::make_unique<Impl>())
{
    m_impl->cr = Referenced(NativeContext(dc));
    Begin();
}

Context::Context(const wxWindow& window) : m_impl(std::make_unique<Impl>())
{
    m_impl->cr = Referenced(window.GTKPaintContext());
    Begin();
}

Context::Context(wxBitmap& bitmap) : m_impl(std::make_unique<Impl>())
{
    // As a memory DC selecting it would: the bitmap gets pixels of its own
    // first, then a Cairo context on them.
    if (bitmap.IsOk())
    {
        bitmap.UnShare();
        m_impl->cr.reset(bitmap.CairoCreate());
        // Plain 32-bit pixels, one to a unit: masked image draws can take
        // our sampler, as on an Image.
        if (m_impl->cr)
            m_impl->plainPixels = HasPlainPixels(cairo_get_target(m_impl->cr.get()));
    }
    if (!m_impl->cr)
        m_impl->cr = Referenced(nullptr);
    Begin();
}

Context::Context(Image& image) : m_impl(std::make_unique<Impl>())
{
    m_impl->plainPixels = true;
    m_impl->cr.reset(cairo_create(image.Surface()));
    Begin();
}

void Context::Begin()
{
    cairo_t* cr = m_impl->cr.get();
    // Two levels: the outer keeps the target's own state for the destructor,
    // the inner is the one SetClip replaces.
    cairo_save(cr);
    cairo_get_matrix(cr, &m_impl->base);
    cairo_save(cr);
    ApplyState();
}

Context::~Context()
{
    if (!m_impl)
        return;
    cairo_t* cr = m_impl->cr.get();
    cairo_restore(cr);
    cairo_restore(cr);
    cairo_surface_flush(cairo_get_target(cr));
}

Context::Context(Context&&) noexcept = default;

void Context::ApplyState()
{
    cairo_t* cr = m_impl->cr.get();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr, m_impl->smoothing == Smoothing::None ? CAIRO_ANTIALIAS_NONE
                                                                 : CAIRO_ANTIALIAS_DEFAULT);
}

void Context::SetSmoothing(Smoothing mode)
{
    m_impl->smoothing = mode;
    ApplyState();
}

void Context::SetInterpolation(Interpolation mode)
{
    m_impl->interpolation = mode;
}

void Context::SetImagePath(ImagePath path)
{
    m_impl->imagePath = path;
}

void Context::Clear(Argb color)
{
    cairo_t* cr = m_impl->cr.get();
    const SaveGuard saved(cr);
    cairo_set_matrix(cr, &m_impl->base);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    SetSourceArgb(cr, color);
    cairo_paint(cr);
}

void Context::FillPath(const Path& path, Argb color)
{
    cairo_t* cr = m_impl->cr.get();
    cairo_new_path(cr);
    m_impl->AppendPath(cr, path);
    SetSourceArgb(cr, color);
    cairo_fill(cr);
}

void Context::FillEllipse(float x, float y, float w, float h, Argb color)
{
    cairo_t* cr = m_impl->cr.get();
    cairo_new_path(cr);
    {
        const SaveGuard saved(cr);
        cairo_translate(cr, x + w / 2.0, y + h / 2.0);
        cairo_scale(cr, w / 2.0, h / 2.0);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    }
    SetSourceArgb(cr, color);
    cairo_fill(cr);
}

void Context::DrawLine(const Pen& pen, float x1, float y1, float x2, float y2)
{
    cairo_t* cr = m_impl->cr.get();
    cairo_new_path(cr);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    SetSourceArgb(cr, pen.color);
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
}

namespace
{
// The general-purpose API builds its figures on a path context of their own
// and appends them to the target; half a pixel moves figures drawn with an
// odd whole width.
void StrokeOutline(cairo_t* cr, cairo_path_t* figure, const Pen& pen, const Argb* fill)
{
    const SaveGuard saved(cr);
    if (std::fmod(pen.width, 2.0) == 1.0)
        cairo_translate(cr, 0.5, 0.5);
    if (fill)
    {
        cairo_new_path(cr);
        cairo_append_path(cr, figure);
        SetSourceArgb(cr, *fill);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, figure);
    SetSourceArgb(cr, pen.color);
    cairo_set_line_width(cr, pen.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

CairoPathPtr FigureOf(const std::function<void(cairo_t*)>& build)
{
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    CairoContextPtr scratch(cairo_create(surface.get()));
    build(scratch.get());
    return CairoPathPtr(cairo_copy_path(scratch.get()));
}
} // namespace

void Context::DrawEllipse(double x, double y, double w, double h, Argb fill, const Pen& outline)
{
    if (w <= 0 || h <= 0)
        return;
    const CairoPathPtr figure = FigureOf([&](cairo_t* cr) {
        cairo_move_to(cr, x + w, y + h / 2.0);
        {
            const SaveGuard saved(cr);
            cairo_translate(cr, x + w / 2.0, y + h / 2.0);
            cairo_scale(cr, w / 2.0, h / 2.0);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        }
        cairo_close_path(cr);
    });
    StrokeOutline(m_impl->cr.get(), figure.get(), outline, &fill);
}

void Context::DrawCurve(const Pen& pen, double x0, double y0, double x1, double y1, double x2,
                        double y2, double x3, double y3)
{
    const CairoPathPtr figure = FigureOf([&](cairo_t* cr) {
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
    });
    StrokeOutline(m_impl->cr.get(), figure.get(), pen, nullptr);
}

void Context::SetClip(const Path& path)
{
    ResetClip();
    cairo_t* cr = m_impl->cr.get();
    cairo_new_path(cr);
    m_impl->AppendPath(cr, path);
    cairo_clip(cr);
    // Only a turned or mirrored clip: draws that are merely moved take
    // pixman's own fast paths, which a mask would only slow down.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const bool onlyMoved = m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1;
    if (m_impl->plainPixels && m_impl->smoothing == Smoothing::None && !onlyMoved)
        m_impl->RecordClip(path);
}

void Context::ResetClip()
{
    // Cairo can only widen a clip by restoring a saved state; keep the
    // transform and our modes across it.
    cairo_t* cr = m_impl->cr.get();
    cairo_matrix_t current;
    cairo_get_matrix(cr, &current);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_set_matrix(cr, &current);
    ApplyState();
    m_impl->clipMaskValid = false;
}

void Context::SetTransform(const Matrix& matrix)
{
    cairo_matrix_t m, result;
    cairo_matrix_init(&m, matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0);
    cairo_matrix_multiply(&result, &m, &m_impl->base);
    cairo_set_matrix(m_impl->cr.get(), &result);
}

void Context::ResetTransform()
{
    cairo_set_matrix(m_impl->cr.get(), &m_impl->base);
}

void Context::DrawImage(const Image& image, int x, int y)
{
    if (m_impl->DrawThroughClipMask(image, x, y))
        return;
    cairo_t* cr = m_impl->cr.get();
    cairo_set_source_surface(cr, image.Surface(), x, y);
    cairo_paint(cr);
}

void Context::DrawBitmap(const wxBitmap& bitmap, int x, int y)
{
    if (!bitmap.IsOk())
        return;
    cairo_t* cr = m_impl->cr.get();
    cairo_new_path(cr);
    bitmap.SetSourceSurface(cr, x, y);
    cairo_rectangle(cr, x, y, bitmap.GetWidth(), bitmap.GetHeight());
    cairo_fill(cr);
}

void Context::DrawBitmapWithOverlay(const wxBitmap& bitmap, const Overlay& overlay)
{
    if (m_impl->ComposeInPlace(bitmap, overlay))
        return;
    DrawBitmap(bitmap, 0, 0);
    DrawImage(overlay.Picture(), 0, 0);
}

void Context::DrawOpaqueImageWithOverlay(const Image& image, const Overlay& overlay)
{
    const Image& picture = overlay.Picture();
    if (image.Width() == picture.Width() && image.Height() == picture.Height() &&
        image.Surface() != cairo_get_target(m_impl->cr.get()))
    {
        cairo_surface_flush(image.Surface());
        if (m_impl->ComposeInPlace(cairo_image_surface_get_data(image.Surface()),
                                   cairo_image_surface_get_stride(image.Surface()), overlay))
            return;
    }
    DrawImage(image, 0, 0);
    DrawImage(picture, 0, 0);
}

void Context::ClearAndDrawImageAndMirror(Argb color, const Image& image)
{
    if (AlphaOf(color) == 0xFF && m_impl->ComposeInPlace(image, &color))
        return;
    Clear(color);
    DrawImageAndMirror(image);
}

void Context::DrawImageAndMirror(const Image& image)
{
    if (m_impl->ComposeInPlace(image, nullptr))
        return;
    DrawImage(image, 0, 0);
    Image mirror(image.Width(), image.Height());
    cairo_surface_flush(image.Surface());
    for (int y = 0; y < image.Height(); ++y)
        std::copy_n(image.Row(y), image.Width(), mirror.Row(y));
    mirror.MarkDirty();
    mirror.FlipX();
    DrawImage(mirror, 0, 0);
}

void Context::DrawImageRect(const Image& image, float x, float y, float w, float h)
{
    cairo_t* cr = m_impl->cr.get();
    if (image.Width() == 0 || image.Height() == 0 || w <= 0 || h <= 0)
        return;
    if (m_impl->interpolation == Interpolation::HighQualityBicubic)
    {
        // Resample to the whole-pixel box ourselves and draw the result 1:1,
        // so that Cairo's filter plays no part.
        const int bw = int(std::lround(w));
        const int bh = int(std::lround(h));
        if (bw <= 0 || bh <= 0)
            return;
        const Image scaled = BicubicResampler::Resample(image, bw, bh);
        const SaveGuard saved(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, w / bw, h / bh);
        cairo_set_source_surface(cr, scaled.Surface(), 0, 0);
        cairo_rectangle(cr, 0, 0, bw, bh);
        cairo_fill(cr);
        return;
    }
    const SaveGuard saved(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / image.Width(), h / image.Height());
    cairo_set_source_surface(cr, image.Surface(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, image.Width(), image.Height());
    cairo_fill(cr);
}

} // namespace graphics
