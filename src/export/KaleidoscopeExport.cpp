// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/KaleidoscopeExport.h"

#include "drawing/Drawing.h"
#include "export/RasterEncoders.h"
#include "export/VectorExport.h"
#include "files/AtomicWrite.h"
#include "files/PlainWords.h"
#include "kaleidoscope/KaleidoscopeLayout.h"
#include "kaleidoscope/SliceRenderer.h"
#include "render/StrokeRenderer.h"

#include <wx/log.h>
#include <wx/translation.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>

namespace
{
// Shares of the progress: the strokes, then the slices, then the encoder.
constexpr double StrokesDone = 0.15;
constexpr double SlicesDone = 0.3;

// p * (255 - a) / 255 + q * a / 255 on each channel of premultiplied pixels.
std::uint32_t Blend(std::uint32_t p, std::uint32_t q, unsigned a)
{
    // Works alike on all four bytes, alpha included, so the channel order does not matter and
    // premultiplied input gives premultiplied output. Adding 127 rounds to the nearest: 200
    // blended with 0 at a = 64 is 38200, and (38200 + 127) / 255 gives 150 where plain division
    // would give 149.
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const unsigned c = ((p >> shift) & 0xFF) * (255 - a) + ((q >> shift) & 0xFF) * a;
        out |= std::uint32_t((c + 127) / 255) << shift;
    }
    return out;
}

// Covers what lies outside the circle with the colour (transparent or the
// border's), each edge pixel by the share of it that lies outside, as an
// anti-aliased fill would.
void CoverOutside(graphics::Image& image, const ViewCircle& circle, graphics::Argb outside)
{
    const int w = image.Width();
    const double inner = std::max(0.0, circle.r - 0.5);
    const double outer = circle.r + 0.5;
    for (int y = 0; y < image.Height(); ++y)
    {
        std::uint32_t* row = image.Row(y);
        const double dy = y + 0.5 - circle.cy;
        if (std::fabs(dy) >= outer)
        {
            std::fill(row, row + w, outside);
            continue;
        }
        // Pixels whose centres lie within inner of the centre are wholly in,
        // beyond outer wholly out; those between are weighed.
        const double halfIn = std::fabs(dy) < inner ? std::sqrt(inner * inner - dy * dy) : -1;
        const double halfOut = std::sqrt(outer * outer - dy * dy);
        // A pixel's centre is at x + 0.5. outLeft is the first pixel whose centre is nearer than
        // halfOut and outRight the first past the circle: cx = 50 and halfOut = 40.5 give 10 and
        // 90. The clamps keep both fills inside the row when the circle reaches past the image.
        const int outLeft = std::clamp(int(std::floor(circle.cx - halfOut - 0.5)) + 1, 0, w);
        const int outRight = std::clamp(int(std::ceil(circle.cx + halfOut - 0.5)), 0, w);
        std::fill(row, row + outLeft, outside);
        std::fill(row + outRight, row + w, outside);
        for (int x = outLeft; x < outRight; ++x)
        {
            const double dx = x + 0.5 - circle.cx;
            // A halfIn of -1 (a row that misses the inner circle) fails this test at each pixel,
            // so the whole span is weighed.
            if (std::fabs(dx) < halfIn)
            {
                // Skip the inside at once.
                const int last = int(std::ceil(circle.cx + halfIn - 0.5)) - 1;
                // last is the final pixel inside halfIn, and the loop's own step then moves past
                // it. x is never set back, which could loop for ever if rounding put last before
                // it.
                if (last > x)
                    x = last;
                continue;
            }
            const double share =
                std::clamp(std::sqrt(dx * dx + dy * dy) - circle.r + 0.5, 0.0, 1.0);
            // At a distance equal to r the share is 0.5 and a is 128; a quarter pixel further out
            // they are 0.75 and 191.
            const unsigned a = unsigned(std::lround(share * 255));
            if (a > 0)
                row[x] = Blend(row[x], outside, a);
        }
    }
    image.MarkDirty();
}

// The enum's value is the index into Types(), so the two lists must keep the same order:
// Format::Svg is 3 and SVG is the fourth entry.
wxString NameOf(KaleidoscopeExport::Format format)
{
    return KaleidoscopeExport::Types()[size_t(format)].name;
}

// The kaleidoscope into image (size x size, transparent), telling the
// progress after the strokes and after the slices; false once it cancels.
bool RenderInto(graphics::Image& image, const Drawing& drawing, const ScopeSettings& settings,
                bool transparentOutside, const KaleidoscopeExport::Progress& progress)
{
    // The canvas image at the export's size and the renderer's scratch go
    // before the encoder starts: at the largest size each is a quarter of a
    // gigabyte.
    const graphics::Image canvas = KaleidoscopeExport::RenderCanvas(drawing, image.Width());
    // A cancel here saves the cutting but leaves image without the kaleidoscope, so the caller
    // must drop it.
    if (!progress(StrokesDone))
        return false;
    SliceRenderer renderer;
    KaleidoscopeExport::Cut(canvas, drawing.Size(), settings, transparentOutside, renderer, image);
    return progress(SlicesDone);
}
} // namespace

const FileTypes& KaleidoscopeExport::Types()
{
    static const FileTypes types = {{"PNG", {"png"}},
                                    {"JPEG", {"jpg", "jpeg"}},
                                    {"WebP", {"webp"}},
                                    {"SVG", {"svg"}},
                                    {"PDF", {"pdf"}}};
    return types;
}

// The progress passed on never cancels, so RenderInto's answer needs no check. The size is taken
// as given; the limits are applied in Encode.
graphics::Image KaleidoscopeExport::Render(const Drawing& drawing, const ScopeSettings& settings,
                                           int size, bool transparentOutside)
{
    graphics::Image image(size, size);
    RenderInto(image, drawing, settings, transparentOutside, [](double) { return true; });
    return image;
}

graphics::Image KaleidoscopeExport::RenderCanvas(const Drawing& drawing, int size)
{
    graphics::Image canvas(size, size);
    StrokeRenderer::Render(drawing, canvas, KaleidoscopeLayout::ScaleFor(size, drawing.Size()));
    return canvas;
}

void KaleidoscopeExport::Cut(const graphics::Image& canvas, int drawingSize,
                             const ScopeSettings& settings, bool transparentOutside,
                             SliceRenderer& renderer, graphics::Image& destination)
{
    // The canvas image is already at the destination's size; the circle is
    // the drawing's.
    renderer.Render(canvas, settings, destination);
    // Has to follow the renderer, which overwrites the destination and would wipe the border.
    // Blend needs a premultiplied colour: 0 is clear, and a border colour with its alpha forced to
    // 255 is the same premultiplied or straight.
    CoverOutside(destination,
                 KaleidoscopeLayout(settings.sliceCount, settings.startAngle, destination.Width(),
                                    drawingSize)
                     .Circle(),
                 transparentOutside ? 0 : settings.borderColor | 0xFF000000u);
}

// bytes is a finished file only when the result is Saved. A writer's false can mean a cancel or a
// failure, and an empty error is what tells them apart, so a writer that fails must set error.
KaleidoscopeExport::Result
KaleidoscopeExport::Encode(const Drawing& drawing, const ScopeSettings& settings,
                           const Options& options, const Progress& progress,
                           std::vector<unsigned char>& bytes, std::string& error)
{
    bytes.clear();
    error.clear();
    // An empty std::function throws when called, so a missing progress becomes one that always
    // goes on.
    const Progress told = progress ? progress : Progress([](double) { return true; });
    const int size = std::clamp(options.size, MinSize, MaxSize);
    const bool transparent = options.transparentOutside && HasTransparency(options.format);
    try
    {
        if (!told(0))
            return Result::Cancelled;
        // The vectors need no pixels at all.
        if (options.format == Format::Svg || options.format == Format::Pdf)
        {
            const bool ok =
                (options.format == Format::Svg ? export_vectors::Svg : export_vectors::Pdf)(
                    drawing, settings, size, transparent, told, bytes, error);
            if (!ok)
                bytes.clear();
            return ok ? Result::Saved : error.empty() ? Result::Cancelled : Result::Failed;
        }
        graphics::Image image(size, size);
        if (!RenderInto(image, drawing, settings, transparent, told))
            return Result::Cancelled;
        // Fits the encoder's own 0 to 1 into what is left after the slices: half done is told as
        // 0.3 + 0.7 * 0.5 = 0.65.
        const Progress encoding = [&](double done) {
            return told(SlicesDone + (1 - SlicesDone) * done);
        };
        bool ok = false;
        switch (options.format)
        {
        case Format::Png:
            ok = export_encoders::Png(image, !transparent, encoding, bytes, error);
            break;
        case Format::Jpeg:
            ok = export_encoders::Jpeg(image, encoding, bytes, error);
            break;
        case Format::Webp:
            // Webp takes the image over so that it can free the pixels before encoding; image must
            // not be read after this.
            ok = export_encoders::Webp(std::move(image), encoding, bytes, error);
            break;
        default:
            break;
        }
        if (!ok)
        {
            bytes.clear();
            return error.empty() ? Result::Cancelled : Result::Failed;
        }
        // A cancel at the last report still counts: the bytes are complete by then, but Save
        // writes nothing.
        return told(1) ? Result::Saved : Result::Cancelled;
    }
    catch (const std::bad_alloc&)
    {
        // Asks for the partial file's memory back first, since building the message allocates too.
        bytes.clear();
        bytes.shrink_to_fit();
        error = PlainWords(ENOMEM, true).utf8_string();
        return Result::Failed;
    }
}

KaleidoscopeExport::Result KaleidoscopeExport::Save(const wxString& path, const Drawing& drawing,
                                                    const ScopeSettings& settings,
                                                    const Options& options,
                                                    const Progress& progress)
{
    // The file is built whole in memory, so the path is not touched until the encoding has
    // succeeded.
    std::vector<unsigned char> bytes;
    std::string error;
    const Result result = Encode(drawing, settings, options, progress, bytes, error);
    if (result == Result::Cancelled)
        return result;
    if (result == Result::Failed)
    {
        wxLogError(_("Could not save \"%s\": the picture could not be encoded as %s."), path,
                   NameOf(options.format));
        if (!error.empty())
            wxLogDebug("%s", error);
        return result;
    }
    // Zero is success here; any other value goes on to ReportSaveFailure and makes the export
    // Failed although the encoding worked.
    const int written = WriteAtomically(std::string(path.fn_str()), bytes.data(), bytes.size());
    if (written != 0)
    {
        ReportSaveFailure(path, written);
        return Result::Failed;
    }
    return Result::Saved;
}
