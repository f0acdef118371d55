#include "output/WebpAnimation.h"

#include <wx/image.h>

#include <webp/encode.h>
#include <webp/mux.h>

namespace
{
// High enough that a pasted photo shows no blocks; strokes keep clean edges.
constexpr float Quality = 90.0f;
// libwebp's effort from 0 (fastest) to 6; 2 keeps a whole turn well within
// the time a user waits for a save.
constexpr int Method = 2;
} // namespace

struct WebpAnimation::Encoder
{
    WebPAnimEncoder* encoder = nullptr;
    WebPConfig config{};
};

WebpAnimation::WebpAnimation(int width, int height, int delayMs)
    : m_width(width), m_height(height), m_delay(delayMs), m_encoder(new Encoder)
{
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&m_encoder->config))
    {
        m_failed = true;
        return;
    }
    options.anim_params.loop_count = 0;
    options.anim_params.bgcolor = 0xFFFFFFFF;
    m_encoder->config.lossless = 0;
    m_encoder->config.quality = Quality;
    m_encoder->config.method = Method;
    m_encoder->encoder = WebPAnimEncoderNew(width, height, &options);
    m_failed = m_encoder->encoder == nullptr || !WebPValidateConfig(&m_encoder->config);
}

WebpAnimation::~WebpAnimation()
{
    if (m_encoder->encoder)
        WebPAnimEncoderDelete(m_encoder->encoder);
}

bool WebpAnimation::AddFrame(const wxImage& frame)
{
    if (m_failed || frame.GetWidth() != m_width || frame.GetHeight() != m_height)
        return !(m_failed = true);
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return !(m_failed = true);
    picture.use_argb = 1;
    picture.width = m_width;
    picture.height = m_height;
    const bool added =
        WebPPictureImportRGB(&picture, frame.GetData(), m_width * 3) &&
        WebPAnimEncoderAdd(m_encoder->encoder, &picture, m_frames * m_delay, &m_encoder->config);
    WebPPictureFree(&picture);
    if (!added)
        return !(m_failed = true);
    ++m_frames;
    return true;
}

std::vector<unsigned char> WebpAnimation::Finish()
{
    if (m_failed || m_frames == 0)
        return {};
    // The end time of the last frame gives it its duration.
    if (!WebPAnimEncoderAdd(m_encoder->encoder, nullptr, m_frames * m_delay, nullptr))
        return {};
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(m_encoder->encoder, &data))
        return {};
    std::vector<unsigned char> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return bytes;
}
