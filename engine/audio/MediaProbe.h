// What a sound or movie file holds, read with FFmpeg (opened at the first probe, see
// engine/platform/FfmpegLibrary.h) without decoding it all: its length and whether it has audio or
// video. Any thread; no state.
#pragma once

#include <optional>
#include <string>

namespace engine {

struct MediaInfo {
    float seconds = 0;
    bool hasAudio = false;
    bool hasVideo = false;
};

// Nothing when the file cannot be opened or holds no audio or video stream, or FFmpeg cannot be
// loaded.
std::optional<MediaInfo> ProbeMedia(const std::string& path);

}  // namespace engine
