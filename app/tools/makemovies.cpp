// Makes the game's two movies from code: the intro ("logo.mp4", the game's name fading in over
// ink-coloured hills) and the prologue ("prologue.mp4", three lines of story over a drawn map). Every
// frame is painted here in RGB and encoded as MPEG-4 part 2 through the FFmpeg libraries the engine
// links, so the output needs no outside media. Usage: makemovies <output folder> (the streaming
// "Movie" folder of the content).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/RgbImage.h"
#include "engine/platform/Font.h"

namespace {

// Painters fill packed RGB buffers and Encode turns them into an mp4 file, asking its paint
// callback for one picture per frame number. The two backgrounds are drawn once in main; each
// frame copies one and lays text over it with an opacity worked out from the frame number, so the
// timing doesn't depend on how fast the tool runs. Encode requires pictures of exactly kWidth by
// kHeight. It reports its own failures on stderr and returns false, and main tries the second
// movie even when the first failed.
constexpr int kWidth = 480;
constexpr int kHeight = 272;
constexpr int kFps = 24;

// Channels run from 0 to 255 but may stray outside while colours are being mixed; Put clamps them
// on storing.
struct Rgb {
    float r, g, b;
};

// A t of 0 gives a and 1 gives b; t isn't clamped, so values outside that range extrapolate.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Pixels outside the picture are dropped, so shapes may overlap its edge.
void Put(engine::RgbImage& img, int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height)
        return;
    std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + x) * 3];
    p[0] = std::uint8_t(std::clamp(c.r, 0.0f, 255.0f));
    p[1] = std::uint8_t(std::clamp(c.g, 0.0f, 255.0f));
    p[2] = std::uint8_t(std::clamp(c.b, 0.0f, 255.0f));
}

// Unlike Put, this has no bounds check: callers must pass a point inside the picture.
Rgb Get(const engine::RgbImage& img, int x, int y) {
    const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + x) * 3];
    return {float(p[0]), float(p[1]), float(p[2])};
}

// A paper sky and three ranges of hills, paler with distance, as in an ink painting.
engine::RgbImage InkHills() {
    engine::RgbImage img{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 3)};
    const Rgb paper{236, 228, 208};
    const Rgb ink{34, 36, 40};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            Put(img, x, y, Mix(paper, Rgb{214, 206, 186}, float(y) / kHeight));
    // Ranges go from far to near, each blending over what is already there. Range 0 has its base
    // at 149.6 with ink weight 0.35, range 2 at 220.3 with 0.85.
    for (int range = 0; range < 3; ++range) {
        const float base = kHeight * (0.55f + 0.13f * range);
        const float amp = 38.0f - range * 8.0f;
        const float depth = 0.35f + 0.25f * range;
        for (int x = 0; x < kWidth; ++x) {
            // The weights 0.6 and 0.4 add up to 1, which keeps the ridge within amp of base:
            // between 111.6 and 187.6 for range 0.
            const float top = base - amp * (0.6f * std::sin(x * 0.013f + range * 1.7f) +
                                            0.4f * std::sin(x * 0.041f + range * 0.6f));
            for (int y = std::max(0, int(top)); y < kHeight; ++y) {
                // The ink is strongest at the ridge and falls to half its weight 60 pixels below
                // it, for example from 0.85 to 0.425 in the nearest range.
                const float fade = std::min(1.0f, (y - top) / 60.0f);
                Put(img, x, y, Mix(Get(img, x, y), ink, depth * (1.0f - 0.5f * fade)));
            }
        }
    }
    return img;
}

// A map seen from above: a grass field with a river, roads and a few hamlets on a grid.
engine::RgbImage DrawnMap() {
    engine::RgbImage img{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 3)};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float n = 0.5f + 0.25f * std::sin(x * 0.05f) * std::cos(y * 0.07f);
            Rgb c = Mix(Rgb{96, 132, 72}, Rgb{132, 156, 88}, n);
            // Vertical distance from a centre line that swings 40 pixels around the middle row.
            // The water is pure at 0, half grass at 6 and gone at 12.
            const float river = std::abs(y - (kHeight * 0.5f + 40 * std::sin(x * 0.02f)));
            if (river < 12)
                c = Mix(Rgb{64, 104, 150}, c, river / 12.0f);
            // Painted after the river, so the roads cross over it.
            if (std::abs(x - 150) < 4 || std::abs(y - 200) < 3)
                c = Rgb{170, 146, 104};
            if (x % 32 == 0 || y % 32 == 0)
                c = Mix(c, Rgb{0, 0, 0}, 0.12f);
            Put(img, x, y, c);
        }
    for (int h = 0; h < 5; ++h) {
        // Centres run from x 60 to 420, alternating between y 70 and 190. Of each block's 17 rows
        // the top 5 are roof.
        const int cx = 60 + h * 90, cy = 70 + (h % 2) * 120;
        for (int y = -8; y <= 8; ++y)
            for (int x = -10; x <= 10; ++x)
                Put(img, cx + x, cy + y, y < -3 ? Rgb{150, 60, 48} : Rgb{200, 184, 150});
    }
    return img;
}

// The text's coverage laid over the picture, centred on (cx, cy), at `alpha`.
void DrawText(engine::RgbImage& img, const engine::Font* font, const std::string& text, int cx, int cy,
              Rgb colour, float alpha) {
    // Without a font the picture stays as it is, and the movie is still made, only without text.
    if (!font || alpha <= 0)
        return;
    int w = 0, h = 0;
    const std::vector<std::uint8_t> cover = font->RenderCoverage(text, w, h);
    if (cover.empty())
        return;
    const int x0 = cx - w / 2, y0 = cy - h / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = alpha * cover[std::size_t(y) * w + x] / 255.0f;
            // The bounds are tested here because Get would read outside the buffer for text that
            // overhangs the picture.
            if (a > 0 && x0 + x >= 0 && y0 + y >= 0 && x0 + x < img.width && y0 + y < img.height)
                Put(img, x0 + x, y0 + y, Mix(Get(img, x0 + x, y0 + y), colour, a));
        }
}

using FrameFn = std::function<engine::RgbImage(int frame)>;

bool Encode(const std::string& path, int frames, int bitRate, const FrameFn& paint) {
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "mp4", path.c_str()) < 0 || !fmt) {
        std::fprintf(stderr, "makemovies: cannot make %s\n", path.c_str());
        return false;
    }
    // Runs on every return path. The file is closed here because avformat_free_context doesn't
    // close it; pb is still null when the file was never opened.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> fmtGuard(fmt, [](AVFormatContext* f) {
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    });
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) {
        std::fprintf(stderr, "makemovies: no MPEG-4 encoder\n");
        return false;
    }
    AVStream* stream = avformat_new_stream(fmt, nullptr);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> ctxGuard(
        ctx, [](AVCodecContext* c) { avcodec_free_context(&c); });
    ctx->width = kWidth;
    ctx->height = kHeight;
    // One tick is one frame, which lets the frame number serve as pts.
    ctx->time_base = AVRational{1, kFps};
    ctx->framerate = AVRational{kFps, 1};
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->bit_rate = bitRate;
    ctx->gop_size = kFps;
    // Must be set before avcodec_open2: containers with this flag want the codec headers once in
    // the stream parameters, not in the packets.
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(ctx, codec, nullptr) < 0 ||
        avcodec_parameters_from_context(stream->codecpar, ctx) < 0) {
        std::fprintf(stderr, "makemovies: cannot open the encoder\n");
        return false;
    }
    // Only a request: avformat_write_header may pick another time base, hence the rescaling in
    // drain.
    stream->time_base = ctx->time_base;
    if (avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(fmt, nullptr) < 0) {
        std::fprintf(stderr, "makemovies: cannot write %s\n", path.c_str());
        return false;
    }
    AVFrame* frame = av_frame_alloc();
    frame->format = ctx->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    av_frame_get_buffer(frame, 0);
    AVPacket* packet = av_packet_alloc();
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGB24, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                     SWS_BICUBIC, nullptr, nullptr, nullptr);
    bool ok = true;
    // Sends one frame and writes whatever packets are ready, which may be none while the encoder
    // holds frames back. A null frame flushes the rest.
    auto drain = [&](AVFrame* in) {
        if (avcodec_send_frame(ctx, in) < 0)
            return false;
        while (avcodec_receive_packet(ctx, packet) == 0) {
            // With a stream tick of 1/12288 s, for instance, frame 2 becomes timestamp 1024.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(fmt, packet) < 0)
                return false;
        }
        return true;
    };
    for (int i = 0; i < frames && ok; ++i) {
        const engine::RgbImage img = paint(i);
        // The encoder may still hold a reference to the previous buffer, so it mustn't be
        // overwritten in place.
        av_frame_make_writable(frame);
        const std::uint8_t* src[1] = {img.pixels.data()};
        const int stride[1] = {kWidth * 3};
        sws_scale(sws, src, stride, 0, kHeight, frame->data, frame->linesize);
        frame->pts = i;
        ok = drain(frame);
    }
    // The flush has to precede the trailer, which completes the mp4's index; both are skipped
    // after a failure.
    ok = ok && drain(nullptr) && av_write_trailer(fmt) == 0;
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    if (!ok)
        std::fprintf(stderr, "makemovies: encoding %s failed\n", path.c_str());
    return ok;
}

// Rises linearly from 0 to 1 and holds at both ends: Ramp(0.9, 0.3, 1.5) is 0.5. from and to must
// differ.
float Ramp(float t, float from, float to) {
    return std::clamp((t - from) / (to - from), 0.0f, 1.0f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makemovies <output folder>\n");
        return 2;
    }
    const std::string out = argv[1];
    std::filesystem::create_directories(out);
    const auto title = engine::Font::OpenDefault(40);
    const auto line = engine::Font::OpenDefault(20);

    const engine::RgbImage hills = InkHills();
    // Multiplying first keeps the half second in integer arithmetic: 120 / 2 = 60 frames, 2.5
    // seconds.
    const int logoFrames = kFps * 5 / 2;
    const bool logo = Encode(out + "/logo.mp4", logoFrames, 300000, [&](int i) {
        engine::RgbImage img = hills;
        const float t = float(i) / kFps;
        DrawText(img, title.get(), "Tavrel Tactics", kWidth / 2, kHeight / 3, Rgb{150, 30, 24},
                 Ramp(t, 0.3f, 1.5f));
        return img;
    });

    const engine::RgbImage map = DrawnMap();
    const char* story[] = {"乱世三十载，群雄割据，烽烟不息。", "边城少女沈岚，自幼习剑，守一方安宁。",
                           "这一日，敌军压境，她拔剑而起……"};
    const bool prologue = Encode(out + "/prologue.mp4", kFps * 8, 350000, [&](int i) {
        engine::RgbImage img = map;
        const float t = float(i) / kFps;
        for (int k = 0; k < 3; ++k) {
            // Lines start fading in at 0.5, 2.7 and 4.9 s, each over 0.8 s. The second factor
            // fades all three out together by 7.9 s, so the last frame (191, at 7.96 s) shows the
            // bare map.
            const float a = Ramp(t, 0.5f + k * 2.2f, 1.3f + k * 2.2f) * (1.0f - Ramp(t, 7.2f, 7.9f));
            DrawText(img, line.get(), story[k], kWidth / 2, 90 + k * 40, Rgb{250, 244, 224}, a);
        }
        return img;
    });
    return logo && prologue ? 0 : 1;
}
