#include "engine/video/VideoPlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"

namespace engine {

struct VideoPlayer::Decoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    double timeBase = 0;
    double duration = 0;
    bool pending = false;  // `frame` holds a decoded frame not shown yet
    double pendingTime = 0;
    bool drained = false;

    ~Decoder() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    bool Open(const std::string& path, std::string& error) {
        av_log_set_level(AV_LOG_QUIET);
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) {
            error = "cannot open " + path;
            return false;
        }
        if (avformat_find_stream_info(format, nullptr) < 0) {
            error = "cannot read " + path;
            return false;
        }
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            error = "no video in " + path;
            return false;
        }
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
            avcodec_open2(codec, decoder, nullptr) < 0 || codec->width <= 0 || codec->height <= 0) {
            error = "cannot decode " + path;
            return false;
        }
        timeBase = av_q2d(format->streams[stream]->time_base);
        duration = format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0;
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        return frame && packet;
    }

    // The next decoded frame into `frame`; 1 a frame, 0 the end, -1 a decoding error.
    int Next() {
        while (true) {
            const int got = avcodec_receive_frame(codec, frame);
            if (got == 0)
                return 1;
            if (got == AVERROR_EOF)
                return 0;
            if (got != AVERROR(EAGAIN))
                return -1;
            if (drained)
                return 0;
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                drained = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) < 0) {
                av_packet_unref(packet);
                return -1;
            }
            av_packet_unref(packet);
        }
    }

    void Show(Picture& picture) {
        sws = sws_getCachedContext(
            sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), picture.width(),
            picture.height(), AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws)
            return;
        std::uint8_t* dst[4] = {picture.EditPixels().data(), nullptr, nullptr, nullptr};
        int stride[4] = {picture.width() * 4, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
    }

    // Shows every frame due by `t`; 1 shown, 0 nothing new, -1 the end, -2 an error.
    int Advance(double t, Picture& picture) {
        int shown = 0;
        while (true) {
            if (!pending) {
                const int r = Next();
                if (r <= 0)
                    return shown ? 1 : (r == 0 ? -1 : -2);
                pending = true;
                const std::int64_t pts = frame->best_effort_timestamp;
                pendingTime = pts == AV_NOPTS_VALUE ? pendingTime : static_cast<double>(pts) * timeBase;
            }
            if (pendingTime > t)
                return shown;
            Show(picture);
            pending = false;
            shown = 1;
        }
    }

    void Rewind() {
        av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec);
        pending = false;
        drained = false;
        pendingTime = 0;
    }
};

VideoPlayer::VideoPlayer() = default;
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Behaviour(other),
      url(other.url),
      isLooping(other.isLooping),
      playOnAwake(other.playOnAwake),
      loopPointReached(other.loopPointReached),
      errorReceived(other.errorReceived),
      volume_(other.volume_) {}
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::isPrepared() const {
    return decoder_ != nullptr;
}
double VideoPlayer::length() const {
    return decoder_ ? decoder_->duration : 0;
}
int VideoPlayer::width() const {
    return decoder_ ? decoder_->codec->width : 0;
}
int VideoPlayer::height() const {
    return decoder_ ? decoder_->codec->height : 0;
}

void VideoPlayer::Start() {
    if (playOnAwake && !playing_)
        Play();
}

void VideoPlayer::Play() {
    if (playing_ && paused_) {
        paused_ = false;
        return;
    }
    if (playing_)
        return;
    decoder_.reset();
    failed_.clear();
    auto decoder = std::make_unique<Decoder>();
    std::string error;
    playing_ = true;
    paused_ = false;
    time_ = 0;
    frames_ = 0;
    if (!decoder->Open(url, error)) {
        // Reported at the next step, as a player that fails while playing would be.
        failed_ = error;
        return;
    }
    decoder_ = std::move(decoder);
    if (!picture_ || picture_->width() != width() || picture_->height() != height())
        picture_ = std::make_shared<Picture>(
            width(), height(),
            std::vector<std::uint8_t>(static_cast<std::size_t>(width()) * height() * 4, 255));
}

void VideoPlayer::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    decoder_.reset();
}

void VideoPlayer::Pause() {
    if (playing_)
        paused_ = true;
}

void VideoPlayer::SetDirectAudioVolume(int, float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

float VideoPlayer::GetDirectAudioVolume(int) const {
    return volume_;
}

void VideoPlayer::Fail(const std::string& reason) {
    Log::Warning(fmt::format("[Error] VideoPlayer {0}: {1}", url, reason));
    Stop();
    if (errorReceived)
        errorReceived(*this, reason);
    End();
}

void VideoPlayer::End() {
    if (loopPointReached)
        loopPointReached(*this);
}

void VideoPlayer::Update() {
    if (!failed_.empty()) {
        const std::string reason = std::exchange(failed_, {});
        Fail(reason);
        return;
    }
    if (!playing_ || paused_ || !decoder_)
        return;
    time_ += Time::unscaledDeltaTime();
    const int r = decoder_->Advance(time_, *picture_);
    if (r == 1)
        ++frames_;
    if (r == -2) {
        Fail("the movie stopped decoding");
        return;
    }
    if (r == -1) {
        if (isLooping) {
            decoder_->Rewind();
            time_ = 0;
            End();
        } else {
            Stop();
            End();
        }
    }
}

}  // namespace engine
