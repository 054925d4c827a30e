/*
 * Plays a movie by decoding it with FFmpeg on the calling thread. Play opens the file for the
 * picture and then opens it a second time to decode the whole sound track into memory for
 * SDL_mixer. Each Update adds real time to a clock, and the decoder converts frames into the
 * shared picture until it holds one that is not due yet. A failed open is stored and reported by
 * the next Update. Stop releases the decoder and the sound but keeps the picture.
 */
#include "engine/video/VideoPlayer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/FfmpegLibrary.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {

// One sample of a decoded sound frame as -1..1, packed or planar, for the sample formats decoders give.
float SampleAt(const FfmpegApi& av, const AVFrame& f, int channel, int i, int channels) {
    // Packed data interleaves the channels in one plane, so sample 3 of channel 1 in stereo sits
    // at index 3 * 2 + 1 = 7. Planar data has one plane per channel and is indexed by the sample
    // alone.
    const auto fmt = static_cast<AVSampleFormat>(f.format);
    const bool planar = av.av_sample_fmt_is_planar(fmt);
    const std::uint8_t* base = f.extended_data[planar ? channel : 0];
    const int at = planar ? i : i * channels + channel;
    // The packed form of the format folds planar and interleaved variants into one case, since the
    // index above already accounts for the layout.
    switch (av.av_get_packed_sample_fmt(fmt)) {
        case AV_SAMPLE_FMT_U8:
            // Unsigned 8-bit sound is silent at 128, so 0 becomes -1 and 255 becomes about 0.992.
            return (static_cast<int>(base[at]) - 128) / 128.0f;
        case AV_SAMPLE_FMT_S16:
            return reinterpret_cast<const std::int16_t*>(base)[at] / 32768.0f;
        case AV_SAMPLE_FMT_S32:
            return static_cast<float>(reinterpret_cast<const std::int32_t*>(base)[at] / 2147483648.0);
        case AV_SAMPLE_FMT_FLT:
            return reinterpret_cast<const float*>(base)[at];
        case AV_SAMPLE_FMT_DBL:
            return static_cast<float>(reinterpret_cast<const double*>(base)[at]);
        default:
            // A sample format not listed above reads as silence.
            return 0;
    }
}

// A sound track being read: closed however the reading ends.
struct SoundFile {
    const FfmpegApi* av = Ffmpeg();
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;

    // Runs after a partly failed Open too: the FFmpeg free functions accept pointers that are
    // still null.
    ~SoundFile() {
        if (!av)
            return;
        av->av_frame_free(&frame);
        av->av_packet_free(&packet);
        av->avcodec_free_context(&codec);
        av->avformat_close_input(&format);
    }

    bool Open(const std::string& path) {
        if (!av || av->avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0 ||
            av->avformat_find_stream_info(format, nullptr) < 0)
            return false;
        const AVCodec* decoder = nullptr;
        stream = av->av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder)
            return false;
        codec = av->avcodec_alloc_context3(decoder);
        frame = av->av_frame_alloc();
        packet = av->av_packet_alloc();
        return codec && frame && packet &&
               av->avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
               av->avcodec_open2(codec, decoder, nullptr) >= 0 && codec->sample_rate > 0;
    }

    // Every decoded frame to `take`, until the end or a decoding error.
    template <class Fn>
    void ForEachFrame(Fn&& take) {
        // Set once the input has run out and the decoder has been told so; from then on a request
        // for more input ends the loop.
        bool drained = false;
        while (true) {
            const int got = av->avcodec_receive_frame(codec, frame);
            if (got == 0) {
                // The frame is reused by the next receive call, so the callback has to copy what
                // it wants to keep.
                take(*frame);
                continue;
            }
            if (got != AVERROR(EAGAIN) || drained)
                return;
            if (av->av_read_frame(format, packet) < 0) {
                drained = true;
                // A null packet starts draining: the decoder then hands out the frames it was
                // still holding back.
                av->avcodec_send_packet(codec, nullptr);
                continue;
            }
            // Packets of other streams, such as the video, are skipped without counting as a
            // failure.
            const bool ours = packet->stream_index == stream;
            const bool sent = !ours || av->avcodec_send_packet(codec, packet) >= 0;
            av->av_packet_unref(packet);
            if (!sent)
                return;
        }
    }
};

}  // namespace

// The sound track on a mixing channel. The samples outlive the chunk that plays them, and the
// channel is touched only while it still plays this chunk (another sound may have it by then).
struct VideoPlayer::Sound {
    std::vector<std::int16_t> samples;
    Mix_Chunk* chunk = nullptr;
    int channel = -1;

    // Halting comes before freeing the chunk, and the samples go last as a member, because the
    // chunk points into them without a copy.
    ~Sound() {
        if (Owned())
            Mix_HaltChannel(channel);
        if (chunk)
            Mix_FreeChunk(chunk);
    }
    // Mix_GetChunk can still return the last chunk after a channel has finished, so the channel
    // must also be playing. A paused channel counts as playing.
    bool Owned() const { return channel >= 0 && Mix_Playing(channel) && Mix_GetChunk(channel) == chunk; }
    void Play(float volume) {
        if (Owned())
            Mix_HaltChannel(channel);
        // Takes the first free channel and plays the chunk once; a looping movie calls Play again.
        // The result is -1 when no channel is free, which makes Owned false and the volume call
        // below do nothing.
        channel = Mix_PlayChannel(-1, chunk, 0);
        SetVolume(volume);
    }
    void SetVolume(float volume) {
        // Maps 0..1 to the mixer's 0..128, so 0.5 gives 64.
        if (Owned())
            Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    }
    void SetPaused(bool paused) {
        if (!Owned())
            return;
        if (paused)
            Mix_Pause(channel);
        else
            Mix_Resume(channel);
    }
};

// Demuxes and decodes the video stream, holding at most one decoded frame ahead of the clock. Open
// must succeed before the other methods are used; on failure the destructor releases whatever was
// already acquired.
struct VideoPlayer::Decoder {
    const FfmpegApi* av = Ffmpeg();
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
        if (!av)
            return;
        av->sws_freeContext(sws);
        av->av_frame_free(&frame);
        av->av_packet_free(&packet);
        av->avcodec_free_context(&codec);
        av->avformat_close_input(&format);
    }

    bool Open(const std::string& path, std::string& error) {
        if (!av) {
            error = "no FFmpeg to play it";
            return false;
        }
        if (av->avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) {
            error = "cannot open " + path;
            return false;
        }
        if (av->avformat_find_stream_info(format, nullptr) < 0) {
            error = "cannot read " + path;
            return false;
        }
        const AVCodec* decoder = nullptr;
        stream = av->av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            error = "no video in " + path;
            return false;
        }
        codec = av->avcodec_alloc_context3(decoder);
        if (!codec || av->avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
            av->avcodec_open2(codec, decoder, nullptr) < 0 || codec->width <= 0 || codec->height <= 0) {
            error = "cannot decode " + path;
            return false;
        }
        timeBase = av_q2d(format->streams[stream]->time_base);
        // The container's duration is in units of AV_TIME_BASE, so 2500000 is 2.5 seconds. An
        // unknown duration is negative and becomes 0.
        duration = format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0;
        frame = av->av_frame_alloc();
        packet = av->av_packet_alloc();
        return frame && packet;
    }

    // The next decoded frame into `frame`; 1 a frame, 0 the end, -1 a decoding error.
    int Next() {
        while (true) {
            const int got = av->avcodec_receive_frame(codec, frame);
            if (got == 0)
                return 1;
            if (got == AVERROR_EOF)
                return 0;
            if (got != AVERROR(EAGAIN))
                return -1;
            // Draining has begun and the decoder still asks for input, so this counts as the end.
            if (drained)
                return 0;
            const int read = av->av_read_frame(format, packet);
            // A failed read is taken as the end of the input, whatever its cause; frames buffered
            // in the decoder still come out before Next returns 0.
            if (read < 0) {
                drained = true;
                av->avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream && av->avcodec_send_packet(codec, packet) < 0) {
                av->av_packet_unref(packet);
                return -1;
            }
            av->av_packet_unref(packet);
        }
    }

    void Show(Picture& picture) {
        // The scaler is kept between frames and rebuilt when the frame's size or pixel format
        // changes. The output size is the picture's, so a frame whose size changes mid-movie is
        // scaled to fit.
        sws = av->sws_getCachedContext(
            sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), picture.width(),
            picture.height(), AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws)
            return;
        std::uint8_t* dst[4] = {picture.EditPixels().data(), nullptr, nullptr, nullptr};
        // RGBA takes four bytes per pixel, so a 640 pixel wide picture has rows of 2560 bytes.
        int stride[4] = {picture.width() * 4, 0, 0, 0};
        av->sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
    }

    // Shows every frame due by `t`; 1 shown, 0 nothing new, -1 the end, -2 an error.
    int Advance(double t, Picture& picture) {
        // With frames at 0, 0.04 and 0.08 and t = 0.05, the first two are drawn in turn, the third
        // stays pending, and the result is 1. The picture ends up with the latest due frame.
        int shown = 0;
        while (true) {
            if (!pending) {
                const int r = Next();
                // When frames were drawn before the file ran out, this call reports them and the
                // next call reports the end.
                if (r <= 0)
                    return shown ? 1 : (r == 0 ? -1 : -2);
                pending = true;
                const std::int64_t pts = frame->best_effort_timestamp;
                // Timestamps count in the stream's time base: 3003 at 1/90000 is about 0.033
                // seconds. A frame without one takes the previous frame's time and is therefore
                // due along with it.
                pendingTime = pts == AV_NOPTS_VALUE ? pendingTime : static_cast<double>(pts) * timeBase;
            }
            if (pendingTime > t)
                return shown;
            Show(picture);
            pending = false;
            shown = 1;
        }
    }

    // The flush is needed besides the seek: a drained decoder keeps answering end of file until
    // its buffers are flushed. The pending frame is dropped because it belongs to the old
    // position.
    void Rewind() {
        av->av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
        av->avcodec_flush_buffers(codec);
        pending = false;
        drained = false;
        pendingTime = 0;
    }
};

VideoPlayer::VideoPlayer() = default;
// Copies the settings, callbacks and volume but no playback state, so the copy starts out stopped,
// with no picture, decoder or sound of its own.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Behaviour(other),
      url(other.url),
      clip(other.clip),
      isLooping(other.isLooping),
      playOnAwake(other.playOnAwake),
      loopPointReached(other.loopPointReached),
      errorReceived(other.errorReceived),
      volume_(other.volume_) {}
// Defined here, where Decoder and Sound are complete types, as their unique_ptr members need for
// deletion.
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
    // Play on a paused movie resumes from where it stood, without reopening the file.
    if (playing_ && paused_) {
        paused_ = false;
        if (sound_)
            sound_->SetPaused(false);
        return;
    }
    if (playing_)
        return;
    decoder_.reset();
    failed_.clear();
    auto decoder = std::make_unique<Decoder>();
    std::string error;
    // Set before the open, so a file that fails to open still counts as playing until the next
    // Update reports it.
    playing_ = true;
    paused_ = false;
    time_ = 0;
    frames_ = 0;
    if (!decoder->Open(source(), error)) {
        // Reported at the next step, as a player that fails while playing would be.
        failed_ = error;
        return;
    }
    // Stored only after a successful open, so a non-null decoder_ means its size and duration can
    // be read. StartSound then decodes the entire track before Play returns.
    decoder_ = std::move(decoder);
    StartSound();
    // A picture of the right size is reused and keeps its old image until the first new frame.
    // Otherwise a new one starts opaque white, and holders of the previous picture keep that one.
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
    sound_.reset();
}

void VideoPlayer::Pause() {
    if (!playing_)
        return;
    paused_ = true;
    if (sound_)
        sound_->SetPaused(true);
}

// The track number is ignored: one volume serves the player. It is remembered without a sound and
// applied when one starts.
void VideoPlayer::SetDirectAudioVolume(int, float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (sound_)
        sound_->SetVolume(volume_);
}

void VideoPlayer::StartSound() {
    sound_.reset();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // No sound device is open (headless, the dummy driver): the track is not even decoded.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS)
        return;
    auto sound = std::make_unique<Sound>();
    sound->samples = DecodeSound(source(), rate, channels);
    if (sound->samples.empty())
        return;
    // The chunk refers to the vector's memory instead of copying it, so samples must not be
    // resized or moved from while the chunk exists. The length is in bytes.
    sound->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound->samples.data()),
                                     static_cast<Uint32>(sound->samples.size() * sizeof(std::int16_t)));
    if (!sound->chunk)
        return;
    sound->Play(volume_);
    if (sound->channel < 0) {
        Log::Warning(fmt::format("VideoPlayer {0}: no free sound channel, the movie plays silent", source()));
        return;
    }
    sound_ = std::move(sound);
}

std::vector<std::int16_t> VideoPlayer::DecodeSound(const std::string& path, int rate, int channels) {
    std::vector<std::int16_t> out;
    SoundFile file;
    // The rate is a divisor below, and output is built for one or two channels, so other devices
    // get no samples.
    if (rate <= 0 || channels < 1 || channels > 2 || !file.Open(path))
        return out;
    // The track at its own rate, one list per output channel: mono mixes a stereo source down.
    std::vector<float> left, right;
    file.ForEachFrame([&](const AVFrame& f) {
        const int sourceChannels = f.ch_layout.nb_channels;
        if (sourceChannels < 1)
            return;
        for (int i = 0; i < f.nb_samples; ++i) {
            // A mono source feeds both sides; of a source with more than two channels, the first
            // two are used.
            const float l = SampleAt(*file.av, f, 0, i, sourceChannels);
            const float r = sourceChannels > 1 ? SampleAt(*file.av, f, 1, i, sourceChannels) : l;
            if (channels == 1) {
                left.push_back((l + r) / 2);
            } else {
                left.push_back(l);
                right.push_back(r);
            }
        }
    });
    if (left.empty())
        return out;
    // Linear resampling to the device's rate.
    const double step = static_cast<double>(file.codec->sample_rate) / rate;
    // From 22050 Hz to 44100 Hz the step is 0.5, so 1000 source samples give 2000 output frames.
    const auto frames = static_cast<std::size_t>(static_cast<double>(left.size()) / step);
    out.reserve(frames * channels);
    auto at = [](const std::vector<float>& v, double pos) {
        const auto i = static_cast<std::size_t>(pos);
        // Both indices stop at the last sample, so a position past it, such as 999.5 of 1000,
        // repeats that sample instead of reading beyond the end.
        const float a = v[std::min(i, v.size() - 1)], b = v[std::min(i + 1, v.size() - 1)];
        // Blends the two neighbours by the fraction: position 1.5 gives the midpoint of samples 1
        // and 2.
        const float s = a + (b - a) * static_cast<float>(pos - static_cast<double>(i));
        // Decoded float sound can exceed 1, and clamping first keeps the result within 16 bits:
        // 1.5 becomes 32767.
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    };
    for (std::size_t j = 0; j < frames; ++j) {
        const double pos = static_cast<double>(j) * step;
        out.push_back(at(left, pos));
        if (channels == 2)
            out.push_back(at(right, pos));
    }
    return out;
}

float VideoPlayer::GetDirectAudioVolume(int) const {
    return volume_;
}

void VideoPlayer::Fail(const std::string& reason) {
    Log::Warning(fmt::format("[Error] VideoPlayer {0}: {1}", source(), reason));
    // Stopping comes before the callbacks, so a handler sees a stopped player and a Play it calls
    // is not undone here.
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
    // Checked ahead of the paused test, so a failed open is reported even if Pause was called in
    // between.
    if (!failed_.empty()) {
        // Moved into a local first: a handler that calls Play clears failed_, which would
        // otherwise change the reason while it is being passed on.
        const std::string reason = std::exchange(failed_, {});
        Fail(reason);
        return;
    }
    if (!playing_ || paused_ || !decoder_)
        return;
    // Unscaled time keeps the movie at real speed whatever the game's time scale.
    time_ += Time::unscaledDeltaTime();
    const int r = decoder_->Advance(time_, *picture_);
    // Counts steps that changed the picture; several frames caught up in one step add one.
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
            // Restarts the sound from its beginning, halting it first if it is still playing.
            if (sound_)
                sound_->Play(volume_);
            // Raised last, since a handler may call Stop and so release the decoder and the sound.
            End();
        } else {
            Stop();
            End();
        }
    }
}

}  // namespace engine
