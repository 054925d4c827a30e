// FFmpeg, opened at run time by the first movie or media probe that asks for it. The game's program
// does not link it: its libraries and the hundred others they pull in would be mapped and bound
// before main on every start, for movies that play a few times a game. The sonames opened are the
// major versions of the headers compiled against, so the structures read through the pointers are
// the ones the library writes.
//
// Ffmpeg() loads once and answers every later call alike; a missing library or function is one log
// line, and from then on null: a movie is then skipped as a missing file is, never a crash. Any
// thread.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

namespace engine {

// Every FFmpeg function the engine calls, with the library that holds it.
#define TAVREL_FFMPEG_FUNCTIONS(X)          \
    X(format, avformat_open_input)          \
    X(format, avformat_find_stream_info)    \
    X(format, avformat_close_input)         \
    X(format, av_find_best_stream)          \
    X(format, av_read_frame)                \
    X(format, av_seek_frame)                \
    X(codec, avcodec_alloc_context3)        \
    X(codec, avcodec_free_context)          \
    X(codec, avcodec_parameters_to_context) \
    X(codec, avcodec_open2)                 \
    X(codec, avcodec_send_packet)           \
    X(codec, avcodec_receive_frame)         \
    X(codec, avcodec_flush_buffers)         \
    X(codec, av_packet_alloc)               \
    X(codec, av_packet_free)                \
    X(codec, av_packet_unref)               \
    X(scale, sws_getCachedContext)          \
    X(scale, sws_scale)                     \
    X(scale, sws_freeContext)               \
    X(util, av_frame_alloc)                 \
    X(util, av_frame_free)                  \
    X(util, av_log_set_level)               \
    X(util, av_sample_fmt_is_planar)        \
    X(util, av_get_packed_sample_fmt)

struct FfmpegApi {
#define TAVREL_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    TAVREL_FFMPEG_FUNCTIONS(TAVREL_FFMPEG_POINTER)
#undef TAVREL_FFMPEG_POINTER
};

// The files dlopen is given, one per library.
struct FfmpegLibraryNames {
    std::string format, codec, scale, util;
};
FfmpegLibraryNames DefaultFfmpegLibraryNames();

// The functions, the libraries opened at the first call; null when they cannot be (logged once:
// "[Error] FFmpeg could not be loaded, movies are skipped: REASON").
const FfmpegApi* Ffmpeg();

// The names the next Ffmpeg() opens, forgetting what was loaded (the libraries stay mapped); for
// tests, to see the game without FFmpeg.
void SetFfmpegLibraryNames(FfmpegLibraryNames names);

}  // namespace engine
