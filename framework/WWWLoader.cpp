#include "framework/WWWLoader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {

// Why a path cannot be read, in words for the log.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

std::string Reason(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return "file not found";
    if (std::filesystem::is_directory(path, ec))
        return "is a folder";
    return std::strerror(errno ? errno : EIO);
}

}  // namespace

std::optional<std::string> WWWLoader::Load(const std::string& url) {
    auto text = IsFolder(url) ? std::nullopt : engine::ReadTextFile(url);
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
    engine::Log::Error("Load audio error: " + url + " (audio clips are not available yet)");
    if (done)
        done(nullptr);
}

void WWWLoader::LoadTexture(const std::string& url,
                            std::function<void(std::shared_ptr<engine::Texture>)> done) {
    engine::Log::Error("Load texture error: " + url + " (textures are not available yet)");
    if (done)
        done(nullptr);
}
