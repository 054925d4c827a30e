// WWWLoader: the blocking loads of local files that XML files and battle map files are read with,
// and the asynchronous audio and texture loads of streamed content.
//
// Files are read directly by path (the caller builds it, extension included); there is no request,
// no polling and no wait for the network. A file that cannot be read logs one error line naming the
// path and the reason, and gives nothing. Main thread only; no state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class Picture;
}  // namespace engine

class WWWLoader {
  public:
    // The file's text, or nothing ("Load file error: " + path, then the reason).
    static std::optional<std::string> Load(const std::string& url);
    // The file's bytes, or nothing ("Load bytes error: " + path, then the reason).
    static std::optional<std::vector<std::uint8_t>> LoadBytes(const std::string& url);

    // A sound file (MPEG, Ogg, WAV) and a picture file, completed at once with the clip or picture,
    // or with none ("Load audio error: " / "Load texture error: " + path, then the reason).
    static void LoadAudio(const std::string& url,
                          std::function<void(std::shared_ptr<engine::AudioClip>)> done);
    static void LoadTexture(const std::string& url,
                            std::function<void(std::shared_ptr<engine::Picture>)> done);
};
