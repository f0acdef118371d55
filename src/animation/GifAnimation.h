// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class wxImage;

// Writes an animated GIF in memory, frame by frame: one palette for the whole
// animation, so that colours cannot flicker from frame to frame, and after the
// first frame only the rectangle that changed, with the unchanged pixels in it
// transparent. Loops for ever.
//
// A frame goes in in two steps: its pixels become palette entries
// (IndicesOf), which depends on nothing but the pixels and the palette and may
// run for several frames at once on several threads; then the entries go into
// the file (AddIndexedFrame), one frame after the other.
class GifAnimation
{
public:
    // What one thread needs to find palette entries: the nearest entry of
    // every cell of colours, worked out on first use. Each thread calling
    // IndicesOf brings its own.
    struct Lookup
    {
        // Entry + 1 for every cell, 0 while not yet known.
        std::vector<std::uint16_t> cellNearest = std::vector<std::uint16_t>(size_t(1) << 18);
        // The last colour found exactly in the palette, and its entry: runs
        // of one flat colour need one search.
        std::uint32_t lastExact = 0xFFFFFFFF;
        std::uint8_t lastExactIndex = 0;
        // Mixes of dithered colours met so far, by a hash of the colour:
        // colour + 1 in the high half (0 for none), MixOf in the low half.
        static constexpr int MixBits = 16;
        std::vector<std::uint64_t> mixes = std::vector<std::uint64_t>(size_t(1) << MixBits);
    };

    // Frames are width x height; each shows for delayMs (GIF keeps hundredths
    // of a second).
    GifAnimation(int width, int height, int delayMs);
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    // Chooses the palette from frames that stand for the whole animation: their
    // own colours when there are few enough; otherwise the colours covering
    // large areas exactly and a median cut of all for the rest, with ordered
    // dithering fixed on the screen, so that gradients do not band and still
    // areas do not crawl. Call once, before the first frame.
    void ChoosePalette(const std::vector<wxImage>& samples);

    // The palette entries of a frame of the size given at construction, as
    // packed RGB rows. Only reads the encoder once the palette is chosen:
    // safe from several threads at once, each with its own lookup.
    std::vector<std::uint8_t> IndicesOf(const unsigned char* rgb, Lookup& lookup) const;

    // The frames added from now on show for delayMs instead.
    void SetDelay(int delayMs);

    // Adds the next frame, given as the palette entries IndicesOf found;
    // false if it could not be encoded.
    bool AddIndexedFrame(const std::vector<std::uint8_t>& indices);

    // Ends the file and hands over its bytes; empty if anything failed.
    std::vector<unsigned char> Finish();

private:
    struct File;

    // The palette entry nearest to the colour.
    std::uint8_t NearestOf(std::uint32_t rgb, Lookup& lookup) const;
    // The entry that is exactly the colour, or -1.
    int ExactIndexOf(std::uint32_t rgb) const;
    // The entry a dithered pixel of colour rgb takes at a place with the
    // given threshold (0 to 15).
    std::uint8_t Mix(const unsigned char* rgb, int threshold, Lookup& lookup) const;
    // All entries of the mix for colour rgb, whose nearest entry is nearest,
    // darkest first, one a byte.
    std::uint32_t MixOf(const unsigned char* rgb, std::uint8_t nearest, Lookup& lookup) const;
    // Builds the look-up tables of the chosen palette.
    void IndexPalette();
    bool Begin();

    int m_width;
    int m_height;
    int m_delay;
    int m_paletteSize = 0;
    bool m_dither = false;
    bool m_failed = false;
    int m_frames = 0;
    std::array<std::uint32_t, 256> m_palette{};
    std::unordered_map<std::uint32_t, std::uint8_t> m_exact;
    // Whether a cell holds an entry exactly, so that most colours need no
    // look-up in m_exact.
    std::vector<bool> m_cellHasExact;
    std::array<int, 256> m_brightness{};
    // What a viewer shows after the frames so far, as palette indices.
    std::vector<std::uint8_t> m_shown;
    std::vector<unsigned char> m_bytes;
    std::unique_ptr<File> m_file;
};
