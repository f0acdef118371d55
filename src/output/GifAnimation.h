#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class wxImage;

// Writes an animated GIF in memory, frame by frame: one palette for the whole
// animation, so that colours cannot flicker from frame to frame, and after the
// first frame only the rectangle that changed, with the unchanged pixels in it
// transparent. Loops for ever.
class GifAnimation
{
public:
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

    // Adds a frame of the size given at construction; false if it could not
    // be encoded.
    bool AddFrame(const wxImage& frame);

    // Ends the file and hands over its bytes; empty if anything failed.
    std::vector<unsigned char> Finish();

    // The number of palette entries in use (at most 255; the last entry of the
    // 256 is the transparent one).
    int PaletteSize() const { return m_paletteSize; }
    bool IsDithered() const { return m_dither; }

private:
    struct File;

    std::uint8_t IndexOf(std::uint32_t rgb);
    // The entry a dithered pixel of colour rgb, whose nearest entry is
    // nearest, takes at a place with the given threshold (0 to 15).
    std::uint8_t Mix(const unsigned char* rgb, std::uint8_t nearest, int threshold);
    bool Begin();

    int m_width;
    int m_height;
    int m_delay;
    int m_paletteSize = 0;
    bool m_dither = false;
    bool m_failed = false;
    int m_frames = 0;
    std::array<std::uint32_t, 256> m_palette{};
    // Nearest palette entry for every 24-bit colour, worked out on first use.
    std::vector<std::uint8_t> m_nearest;
    std::vector<bool> m_known;
    // What a viewer shows after the frames so far, as palette indices.
    std::vector<std::uint8_t> m_shown;
    std::vector<std::uint8_t> m_indices;
    std::vector<unsigned char> m_bytes;
    std::unique_ptr<File> m_file;
};
