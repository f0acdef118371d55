#pragma once

#include <memory>
#include <vector>

class wxImage;

// Writes an animated WebP in memory through libwebp: true colour, lossy at a
// high quality, every frame whole and shown for the same time, looping for
// ever.
class WebpAnimation
{
public:
    WebpAnimation(int width, int height, int delayMs);
    ~WebpAnimation();
    WebpAnimation(const WebpAnimation&) = delete;
    WebpAnimation& operator=(const WebpAnimation&) = delete;

    // Adds a frame of the size given at construction; false if it could not
    // be encoded.
    bool AddFrame(const wxImage& frame);

    // Ends the animation and hands over the file's bytes; empty if anything
    // failed.
    std::vector<unsigned char> Finish();

private:
    struct Encoder;

    int m_width;
    int m_height;
    int m_delay;
    int m_frames = 0;
    bool m_failed = false;
    std::unique_ptr<Encoder> m_encoder;
};
