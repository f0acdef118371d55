// SPDX-License-Identifier: GPL-3.0-or-later

#include "animation/WebpAnimation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdint>

namespace
{
// Measured on a whole turn: at 80 a pasted photo shows no blocks and strokes
// keep clean edges; 90 made files a third to twice as large.
constexpr float Quality = 80.0f;
// libwebp's effort from 0 (fastest) to 6: at 2 a whole turn of a busy
// stroke drawing took 2.7 s of processor time on a shared 2-core machine,
// and more effort costs more.
constexpr int Method = 2;
constexpr std::uint32_t White = 0xFFFFFFFF;
} // namespace

// Each frame is a whole picture of its own, put into the container with its
// time. libwebp's animation encoder would be the obvious tool, but it drops a
// frame that looks (nearly) like the one before and lengthens that one
// instead: a turn over a sparse drawing came out as 157 frames of uneven
// times, where one frame per degree, 60 ms each, is what was asked for.
struct WebpAnimation::Encoder
{
    WebPMux* mux = nullptr;
    WebPConfig config{};
};

WebpAnimation::WebpAnimation(int width, int height, int delayMs)
    : m_width(width), m_height(height), m_delay(delayMs), m_encoder(new Encoder)
{
    if (!WebPConfigInit(&m_encoder->config))
    {
        m_failed = true;
        return;
    }
    m_encoder->config.lossless = 0;
    m_encoder->config.quality = Quality;
    m_encoder->config.method = Method;
    m_encoder->mux = WebPMuxNew();
    WebPMuxAnimParams params{White, 0};
    m_failed = m_encoder->mux == nullptr || !WebPValidateConfig(&m_encoder->config) ||
               WebPMuxSetAnimationParams(m_encoder->mux, &params) != WEBP_MUX_OK ||
               WebPMuxSetCanvasSize(m_encoder->mux, width, height) != WEBP_MUX_OK;
}

WebpAnimation::~WebpAnimation()
{
    if (m_encoder->mux)
        WebPMuxDelete(m_encoder->mux);
}

std::vector<unsigned char> WebpAnimation::EncodeFrame(const unsigned char* rgb) const
{
    std::vector<unsigned char> encoded;
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return encoded;
    picture.width = m_width;
    picture.height = m_height;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    if (WebPPictureImportRGB(&picture, rgb, m_width * 3) &&
        WebPEncode(&m_encoder->config, &picture))
        encoded.assign(writer.mem, writer.mem + writer.size);
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    return encoded;
}

bool WebpAnimation::AddEncodedFrame(const std::vector<unsigned char>& encoded)
{
    if (m_failed || encoded.empty())
        return !(m_failed = true);
    WebPMuxFrameInfo info{};
    info.bitstream.bytes = encoded.data();
    info.bitstream.size = encoded.size();
    info.duration = m_delay;
    info.id = WEBP_CHUNK_ANMF;
    info.dispose_method = WEBP_MUX_DISPOSE_NONE;
    info.blend_method = WEBP_MUX_NO_BLEND;
    if (WebPMuxPushFrame(m_encoder->mux, &info, 1) != WEBP_MUX_OK)
        return !(m_failed = true);
    ++m_frames;
    return true;
}

std::vector<unsigned char> WebpAnimation::Finish()
{
    if (m_failed || m_frames == 0)
        return {};
    WebPData data;
    WebPDataInit(&data);
    if (WebPMuxAssemble(m_encoder->mux, &data) != WEBP_MUX_OK)
        return {};
    std::vector<unsigned char> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return bytes;
}
