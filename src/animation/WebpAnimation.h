// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <vector>

// Writes an animated WebP in memory through libwebp: true colour, lossy at a
// high quality, every frame whole and shown for its own time, looping for
// ever. Frames are encoded one by one (EncodeFrame), several at once on
// several threads if wanted, and then put into the file in order
// (AddEncodedFrame).
class WebpAnimation
{
public:
    WebpAnimation(int width, int height, int delayMs);
    ~WebpAnimation();
    WebpAnimation(const WebpAnimation&) = delete;
    WebpAnimation& operator=(const WebpAnimation&) = delete;

    // One frame of the size given at construction, packed RGB rows, encoded
    // as a picture of its own; empty if it could not be. Only reads the
    // encoder: safe from several threads at once.
    std::vector<unsigned char> EncodeFrame(const unsigned char* rgb) const;

    // The frames added from now on show for delayMs instead.
    void SetDelay(int delayMs) { m_delay = delayMs; }

    // Adds the next frame, as EncodeFrame encoded it; false if it could not
    // be added.
    bool AddEncodedFrame(const std::vector<unsigned char>& encoded);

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
