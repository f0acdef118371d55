#include "output/GifAnimation.h"

#include <wx/image.h>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace
{
constexpr int ColorCount = 256;
// One entry is kept back for the transparent pixels of the later frames.
constexpr int TransparentIndex = ColorCount - 1;
constexpr int PaletteLimit = ColorCount - 1;

// 4 x 4 ordered dithering thresholds: fixed on the screen, so that an area
// whose colour stays the same from frame to frame keeps its pattern.
constexpr int Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// A colour between palette entries is shown as a mix of this many entries
// (some may repeat), one per place of the threshold pattern: measured on a
// gradient, 4 brought the error of small areas' average colour from 4.5 to
// under 2 levels; 8 gained little more for twice the look-ups.
constexpr int MixSize = 4;
// Colours covering at least one pixel in this many, up to this many of them,
// go into the palette exactly.
constexpr long ExactShareDivisor = 500;
constexpr int ExactColorLimit = 32;

std::uint32_t Pack(int r, int g, int b)
{
    return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

int Clamp(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

int AppendBytes(GifFileType* gif, const GifByteType* data, int size)
{
    auto* bytes = static_cast<std::vector<unsigned char>*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + size);
    return size;
}
} // namespace

struct GifAnimation::File
{
    GifFileType* gif = nullptr;
};

GifAnimation::GifAnimation(int width, int height, int delayMs)
    : m_width(width), m_height(height), m_delay((delayMs + 5) / 10), m_file(new File)
{
}

GifAnimation::~GifAnimation()
{
    if (m_file->gif)
    {
        int error = 0;
        EGifCloseFile(m_file->gif, &error);
    }
}

void GifAnimation::ChoosePalette(const std::vector<wxImage>& samples)
{
    // The colours as they are, while there are few enough: a drawing of
    // strokes keeps its exact colours and needs no dithering.
    std::unordered_set<std::uint32_t> distinct;
    for (const wxImage& image : samples)
    {
        const unsigned char* p = image.GetData();
        const long count = long(image.GetWidth()) * image.GetHeight();
        for (long i = 0; i < count && distinct.size() <= size_t(PaletteLimit); ++i, p += 3)
            distinct.insert(Pack(p[0], p[1], p[2]));
    }
    if (distinct.size() <= size_t(PaletteLimit))
    {
        m_paletteSize = 0;
        for (std::uint32_t rgb : distinct)
            m_palette[m_paletteSize++] = rgb;
        m_dither = false;
    }
    else
    {
        // The colours that cover large areas (the background, the border,
        // the pen colours) are kept exactly, so that flat areas stay flat and
        // need no dithering; a median cut of all colours fills the rest.
        std::unordered_map<std::uint32_t, long> counts;
        long total = 0;
        for (const wxImage& image : samples)
        {
            const unsigned char* p = image.GetData();
            const long count = long(image.GetWidth()) * image.GetHeight();
            for (long i = 0; i < count; ++i, p += 3)
                ++counts[Pack(p[0], p[1], p[2])];
            total += count;
        }
        std::vector<std::pair<long, std::uint32_t>> common;
        for (const auto& [rgb, count] : counts)
            if (count * ExactShareDivisor >= total)
                common.emplace_back(count, rgb);
        std::sort(common.rbegin(), common.rend());
        if (common.size() > size_t(ExactColorLimit))
            common.resize(ExactColorLimit);
        m_paletteSize = 0;
        for (const auto& entry : common)
            m_palette[m_paletteSize++] = entry.second;

        std::vector<GifByteType> red(total), green(total), blue(total), output(total);
        long at = 0;
        for (const wxImage& image : samples)
        {
            const unsigned char* p = image.GetData();
            const long count = long(image.GetWidth()) * image.GetHeight();
            for (long i = 0; i < count; ++i, ++at, p += 3)
            {
                red[at] = p[0];
                green[at] = p[1];
                blue[at] = p[2];
            }
        }
        GifColorType colours[ColorCount] = {};
        int size = PaletteLimit - m_paletteSize;
        if (GifQuantizeBuffer(static_cast<unsigned>(total), 1, &size, red.data(), green.data(),
                              blue.data(), output.data(), colours) == GIF_ERROR)
        {
            m_failed = true;
            return;
        }
        for (int i = 0; i < size && m_paletteSize < PaletteLimit; ++i)
            m_palette[m_paletteSize++] = Pack(colours[i].Red, colours[i].Green, colours[i].Blue);
        m_dither = true;
    }
    if (m_paletteSize == 0)
        m_palette[m_paletteSize++] = 0;
}

std::uint8_t GifAnimation::IndexOf(std::uint32_t rgb)
{
    if (m_known[rgb])
        return m_nearest[rgb];
    const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < m_paletteSize; ++i)
    {
        const std::uint32_t c = m_palette[i];
        const int dr = r - int(c >> 16), dg = g - int((c >> 8) & 0xFF), db = b - int(c & 0xFF);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    m_known[rgb] = true;
    m_nearest[rgb] = static_cast<std::uint8_t>(best);
    return m_nearest[rgb];
}

std::uint8_t GifAnimation::Mix(const unsigned char* rgb, std::uint8_t nearest, int threshold)
{
    // Each entry of the mix is the one nearest to the colour plus the error
    // the entries so far leave, so that together they average to the colour.
    std::uint8_t mix[MixSize];
    int er = 0, eg = 0, eb = 0;
    for (int i = 0; i < MixSize; ++i)
    {
        const std::uint8_t entry =
            i == 0 ? nearest
                   : IndexOf(Pack(Clamp(rgb[0] + er), Clamp(rgb[1] + eg), Clamp(rgb[2] + eb)));
        mix[i] = entry;
        const std::uint32_t c = m_palette[entry];
        er += rgb[0] - int(c >> 16);
        eg += rgb[1] - int((c >> 8) & 0xFF);
        eb += rgb[2] - int(c & 0xFF);
    }
    // Ordered by brightness, so that neighbouring places of the pattern
    // alternate between light and dark and the mix reads as one colour.
    const auto brightness = [this](std::uint8_t i) {
        const std::uint32_t c = m_palette[i];
        return int(c >> 16) * 299 + int((c >> 8) & 0xFF) * 587 + int(c & 0xFF) * 114;
    };
    std::sort(mix, mix + MixSize,
              [&](std::uint8_t a, std::uint8_t b) { return brightness(a) < brightness(b); });
    return mix[threshold * MixSize / 16];
}

bool GifAnimation::Begin()
{
    int error = 0;
    m_file->gif = EGifOpen(&m_bytes, AppendBytes, &error);
    if (!m_file->gif)
        return false;
    GifFileType* gif = m_file->gif;
    EGifSetGifVersion(gif, true);

    GifColorType colours[ColorCount] = {};
    for (int i = 0; i < m_paletteSize; ++i)
    {
        colours[i].Red = GifByteType(m_palette[i] >> 16);
        colours[i].Green = GifByteType(m_palette[i] >> 8);
        colours[i].Blue = GifByteType(m_palette[i]);
    }
    ColorMapObject* map = GifMakeMapObject(ColorCount, colours);
    if (!map)
        return false;
    const bool described = EGifPutScreenDesc(gif, m_width, m_height, 8, 0, map) != GIF_ERROR;
    GifFreeMapObject(map);
    if (!described)
        return false;

    // The application extension that makes viewers loop: a count of 0, for
    // ever.
    static const GifByteType application[] = "NETSCAPE2.0";
    static const GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
           EGifPutExtensionBlock(gif, 11, application) != GIF_ERROR &&
           EGifPutExtensionBlock(gif, 3, loop) != GIF_ERROR &&
           EGifPutExtensionTrailer(gif) != GIF_ERROR;
}

bool GifAnimation::AddFrame(const wxImage& frame)
{
    if (m_failed || frame.GetWidth() != m_width || frame.GetHeight() != m_height)
        return !(m_failed = true);
    if (m_paletteSize == 0)
        ChoosePalette({frame});
    if (m_frames == 0)
    {
        if (m_failed || !Begin())
            return !(m_failed = true);
        m_known.assign(size_t(1) << 24, false);
        m_nearest.assign(size_t(1) << 24, 0);
        m_shown.assign(size_t(m_width) * m_height, 0);
        m_indices.assign(size_t(m_width) * m_height, 0);
    }

    // Palette indices of the whole frame, and the rectangle where they differ
    // from what is already shown.
    const unsigned char* p = frame.GetData();
    int left = m_width, top = m_height, right = -1, bottom = -1;
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x, p += 3)
        {
            const std::uint32_t rgb = Pack(p[0], p[1], p[2]);
            std::uint8_t index = IndexOf(rgb);
            // A colour the palette holds exactly is left alone: flat areas
            // stay free of dither noise. Any other becomes a mix of entries,
            // the threshold of its place on the screen picking one.
            if (m_dither && m_palette[index] != rgb)
                index = Mix(p, index, Bayer[y & 3][x & 3]);
            const size_t i = size_t(y) * m_width + x;
            m_indices[i] = index;
            if (m_frames == 0 || m_indices[i] != m_shown[i])
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // A frame that changes nothing still takes its time on screen.
    if (right < 0)
        left = right = top = bottom = 0;

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = m_delay;
    control.TransparentColor = m_frames == 0 ? NO_TRANSPARENT_COLOR : TransparentIndex;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);

    GifFileType* gif = m_file->gif;
    const int w = right - left + 1, h = bottom - top + 1;
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR ||
        EGifPutImageDesc(gif, left, top, w, h, false, nullptr) == GIF_ERROR)
        return !(m_failed = true);
    std::vector<GifPixelType> line(w);
    for (int y = top; y <= bottom; ++y)
    {
        const std::uint8_t* now = &m_indices[size_t(y) * m_width + left];
        std::uint8_t* shown = &m_shown[size_t(y) * m_width + left];
        for (int x = 0; x < w; ++x)
        {
            if (m_frames > 0 && now[x] == shown[x])
                line[x] = TransparentIndex;
            else
                line[x] = shown[x] = now[x];
        }
        if (EGifPutLine(gif, line.data(), w) == GIF_ERROR)
            return !(m_failed = true);
    }
    ++m_frames;
    return true;
}

std::vector<unsigned char> GifAnimation::Finish()
{
    if (!m_file->gif)
        return {};
    int error = 0;
    const bool closed = EGifCloseFile(m_file->gif, &error) != GIF_ERROR;
    m_file->gif = nullptr;
    if (!closed || m_failed || m_frames == 0)
        return {};
    return std::move(m_bytes);
}
