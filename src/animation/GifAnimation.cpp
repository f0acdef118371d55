// SPDX-License-Identifier: GPL-3.0-or-later

#include "animation/GifAnimation.h"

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

// A colour's cell of 4 x 4 x 4 levels.
std::uint32_t CellOf(std::uint32_t rgb)
{
    return ((rgb >> 18) & 0x3F) << 12 | ((rgb >> 10) & 0x3F) << 6 | ((rgb >> 2) & 0x3F);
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
    : m_width(width), m_height(height), m_file(new File)
{
    SetDelay(delayMs);
}

void GifAnimation::SetDelay(int delayMs)
{
    m_delay = (delayMs + 5) / 10;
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
    IndexPalette();
}

void GifAnimation::IndexPalette()
{
    m_exact.clear();
    m_cellHasExact.assign(size_t(1) << 18, false);
    for (int i = 0; i < m_paletteSize; ++i)
    {
        const std::uint32_t c = m_palette[i];
        m_exact.emplace(c, static_cast<std::uint8_t>(i));
        m_cellHasExact[CellOf(c)] = true;
        m_brightness[i] = int(c >> 16) * 299 + int((c >> 8) & 0xFF) * 587 + int(c & 0xFF) * 114;
    }
}

std::uint8_t GifAnimation::NearestOf(std::uint32_t rgb, Lookup& lookup) const
{
    // Colours are looked up by their cell of 4 x 4 x 4 levels, nearest to the
    // cell's centre: a few levels off at most, which the mixing of dithered
    // colours makes up for, and a table small enough to stay in the cache.
    const std::uint32_t cell = CellOf(rgb);
    if (lookup.cellNearest[cell] != 0)
        return static_cast<std::uint8_t>(lookup.cellNearest[cell] - 1);
    const int r = int((rgb >> 16) & 0xFC) + 2, g = int((rgb >> 8) & 0xFC) + 2,
              b = int(rgb & 0xFC) + 2;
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
    lookup.cellNearest[cell] = static_cast<std::uint16_t>(best + 1);
    return static_cast<std::uint8_t>(best);
}

int GifAnimation::ExactIndexOf(std::uint32_t rgb) const
{
    if (!m_cellHasExact[CellOf(rgb)])
        return -1;
    const auto found = m_exact.find(rgb);
    return found == m_exact.end() ? -1 : found->second;
}

std::uint8_t GifAnimation::Mix(const unsigned char* rgb, int threshold, Lookup& lookup) const
{
    // The mix depends on the colour alone: a colour met before, at any
    // place, is not worked out again. A turn over a photo meets most of its
    // colours many times.
    const std::uint32_t colour = Pack(rgb[0], rgb[1], rgb[2]);
    std::uint64_t& cached = lookup.mixes[(colour * 2654435761u) >> (32 - Lookup::MixBits)];
    if ((cached >> 32) != colour + 1)
        cached = (std::uint64_t(colour) + 1) << 32 | MixOf(rgb, NearestOf(colour, lookup), lookup);
    return static_cast<std::uint8_t>(cached >> (8 * (threshold * MixSize / 16)));
}

std::uint32_t GifAnimation::MixOf(const unsigned char* rgb, std::uint8_t nearest,
                                  Lookup& lookup) const
{
    // Each entry of the mix is the one nearest to the colour plus the error
    // the entries so far leave, so that together they average to the colour.
    std::uint8_t mix[MixSize];
    int er = 0, eg = 0, eb = 0;
    for (int i = 0; i < MixSize; ++i)
    {
        const std::uint8_t entry =
            i == 0 ? nearest
                   : NearestOf(Pack(Clamp(rgb[0] + er), Clamp(rgb[1] + eg), Clamp(rgb[2] + eb)),
                               lookup);
        mix[i] = entry;
        const std::uint32_t c = m_palette[entry];
        er += rgb[0] - int(c >> 16);
        eg += rgb[1] - int((c >> 8) & 0xFF);
        eb += rgb[2] - int(c & 0xFF);
    }
    // Ordered by brightness, so that neighbouring places of the pattern
    // alternate between light and dark and the mix reads as one colour.
    // A sorting network for the four: a general sort cost more than the
    // look-ups.
    static_assert(MixSize == 4, "the network below sorts four");
    int key[MixSize];
    for (int i = 0; i < MixSize; ++i)
        key[i] = m_brightness[mix[i]];
    const auto order = [&](int a, int b) {
        if (key[b] < key[a])
        {
            std::swap(key[a], key[b]);
            std::swap(mix[a], mix[b]);
        }
    };
    order(0, 1);
    order(2, 3);
    order(0, 2);
    order(1, 3);
    order(1, 2);
    return std::uint32_t(mix[0]) | std::uint32_t(mix[1]) << 8 | std::uint32_t(mix[2]) << 16 |
           std::uint32_t(mix[3]) << 24;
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

std::vector<std::uint8_t> GifAnimation::IndicesOf(const unsigned char* rgb, Lookup& lookup) const
{
    std::vector<std::uint8_t> indices(size_t(m_width) * m_height);
    // No palette to look in (not chosen, or choosing it failed): the frame
    // is refused when it is added.
    if (m_cellHasExact.empty())
        return indices;
    const unsigned char* p = rgb;
    std::uint8_t* index = indices.data();
    for (int y = 0; y < m_height; ++y)
    {
        for (int x = 0; x < m_width; ++x, p += 3, ++index)
        {
            const std::uint32_t colour = Pack(p[0], p[1], p[2]);
            // A colour the palette holds exactly is left alone: flat areas
            // stay free of dither noise. Any other becomes a mix of entries,
            // the threshold of its place on the screen picking one.
            if (colour == lookup.lastExact)
            {
                *index = lookup.lastExactIndex;
                continue;
            }
            const int exact = ExactIndexOf(colour);
            if (exact >= 0)
            {
                lookup.lastExact = colour;
                lookup.lastExactIndex = static_cast<std::uint8_t>(exact);
                *index = lookup.lastExactIndex;
            }
            else if (m_dither)
                *index = Mix(p, Bayer[y & 3][x & 3], lookup);
            else
                *index = NearestOf(colour, lookup);
        }
    }
    return indices;
}

bool GifAnimation::AddIndexedFrame(const std::vector<std::uint8_t>& indices)
{
    if (m_failed || indices.size() != size_t(m_width) * m_height || m_paletteSize == 0)
        return !(m_failed = true);
    if (m_frames == 0)
    {
        if (!Begin())
            return !(m_failed = true);
        m_shown.assign(indices.size(), 0);
    }

    // The rectangle where the entries differ from what is already shown.
    int left = 0, top = 0, right = m_width - 1, bottom = m_height - 1;
    if (m_frames > 0)
    {
        left = m_width;
        top = m_height;
        right = bottom = -1;
        for (int y = 0; y < m_height; ++y)
        {
            const std::uint8_t* now = &indices[size_t(y) * m_width];
            const std::uint8_t* shown = &m_shown[size_t(y) * m_width];
            int x = 0;
            while (x < m_width && now[x] == shown[x])
                ++x;
            if (x == m_width)
                continue;
            int last = m_width - 1;
            while (now[last] == shown[last])
                --last;
            left = std::min(left, x);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y;
        }
        // A frame that changes nothing still takes its time on screen.
        if (right < 0)
            left = right = top = bottom = 0;
    }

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
        const std::uint8_t* now = &indices[size_t(y) * m_width + left];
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
