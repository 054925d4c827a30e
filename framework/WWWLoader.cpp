/*
 * Reads local files as text, bytes, audio or pictures and logs the path and a reason when a read
 * fails. Load and LoadBytes return an empty optional on failure, while the audio and texture
 * loaders pass their result to a callback. That callback runs before the loader returns, on the
 * caller's thread, and also after a failure, with a null pointer.
 */
#include "framework/WWWLoader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/assets/ResourceStore.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace {

// Why a path cannot be read, in words for the log.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    // The error code overload does not throw; a path that cannot be examined counts as no folder
    // and goes on to the read.
    return std::filesystem::is_directory(path, ec);
}

std::string Reason(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return "file not found";
    if (std::filesystem::is_directory(path, ec))
        return "is a folder";
    // An errno of 0 would be worded as success, so EIO replaces it.
    return std::strerror(errno ? errno : EIO);
}

}  // namespace

std::optional<std::string> WWWLoader::Load(const std::string& url) {
    auto text = IsFolder(url) ? std::nullopt : engine::ReadTextFile(url);
    // Tests whether there is a result, not its length, so an empty string still counts as loaded.
    if (!text) {
        engine::Log::Error("Load file error: " + url);
        engine::Log::Error(Reason(url));
        return std::nullopt;
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> WWWLoader::LoadBytes(const std::string& url) {
    auto bytes = IsFolder(url) ? std::nullopt : engine::ReadBinaryFile(url);
    if (!bytes) {
        engine::Log::Error("Load bytes error: " + url);
        engine::Log::Error(Reason(url));
        return std::nullopt;
    }
    return bytes;
}

void WWWLoader::LoadAudio(const std::string& url,
                          std::function<void(std::shared_ptr<engine::AudioClip>)> done) {
    std::error_code ec;
    std::shared_ptr<engine::AudioClip> clip;
    // A file that is there but does not decode is reported by the decoder, once.
    if (std::filesystem::is_regular_file(url, ec)) {
        // The clip is named after the file without folder or extension: music/theme.ogg gives
        // theme.
        clip = engine::OpenAudioClip(std::filesystem::path(url).stem().string(), url);
    } else {
        engine::Log::Error("Load audio error: " + url);
        engine::Log::Error(Reason(url));
    }
    // Calling an empty std::function throws, so a caller may leave the callback out only because
    // of this test.
    if (done)
        done(clip);
}

void WWWLoader::LoadTexture(const std::string& url,
                            std::function<void(std::shared_ptr<engine::Picture>)> done) {
    std::shared_ptr<engine::Picture> picture;
    auto bytes = IsFolder(url) ? std::nullopt : engine::ReadBinaryFile(url);
    if (bytes) {
        // Errors are logged here only for a failed read; whatever Decode returns goes to the
        // callback as it is.
        picture = engine::Picture::Decode(*bytes, url);
    } else {
        engine::Log::Error("Load texture error: " + url);
        engine::Log::Error(Reason(url));
    }
    if (done)
        done(picture);
}
