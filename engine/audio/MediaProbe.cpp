/*
 * Opens a media file through the loaded FFmpeg functions and reports its length and stream kinds,
 * but only when it finds a usable stream and a positive length.
 */
#include "engine/audio/MediaProbe.h"

#include "engine/platform/FfmpegLibrary.h"

namespace engine {

std::optional<MediaInfo> ProbeMedia(const std::string& path) {
    const FfmpegApi* av = Ffmpeg();
    AVFormatContext* ctx = nullptr;
    // A failed open leaves ctx null, so there is nothing to close on this path.
    if (!av || av->avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) != 0)
        return std::nullopt;
    std::optional<MediaInfo> info;
    if (av->avformat_find_stream_info(ctx, nullptr) >= 0) {
        MediaInfo m;
        for (unsigned i = 0; i < ctx->nb_streams; ++i) {
            const AVCodecParameters* p = ctx->streams[i]->codecpar;
            if (p->codec_type == AVMEDIA_TYPE_AUDIO && p->codec_id != AV_CODEC_ID_NONE)
                m.hasAudio = true;
            if (p->codec_type == AVMEDIA_TYPE_VIDEO && p->codec_id != AV_CODEC_ID_NONE)
                m.hasVideo = true;
        }
        // The duration counts AV_TIME_BASE units, a million per second: 2500000 gives 2.5 s. An
        // unknown duration is negative, leaves seconds at 0 and so yields no result.
        if (ctx->duration > 0)
            m.seconds = static_cast<float>(static_cast<double>(ctx->duration) / AV_TIME_BASE);
        if ((m.hasAudio || m.hasVideo) && m.seconds > 0)
            info = m;
    }
    av->avformat_close_input(&ctx);
    return info;
}

}  // namespace engine
