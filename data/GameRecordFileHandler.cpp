/*
 * Moves save data between memory and key-scrambled files at the byte level, and captures, decodes
 * and writes JPEG screenshots. The typed templates in data/GameRecordFileHandlerIO.h call in here:
 * KeyReady gates the data files, DoMyEncrypt scrambles or unscrambles a buffer in place, and
 * SaveFile or DoLoadFile moves the bytes. Writes and pictures call back before the call returns,
 * while DoLoadFile answers on the next frame. Each handler holds its own key, but the frame reader
 * is one for the whole process.
 */
#include "data/GameRecordFileHandler.h"

#include "engine/async/Post.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"
#include "engine/platform/ImageFile.h"
#include "framework/ConfigAsset.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char* kConfigFile = "/GameRecordConfig.json";

// Built on first use, so SetFrameReader also works during the set-up of other statics.
GameRecordFileHandler::FrameReader& Reader() {
    static GameRecordFileHandler::FrameReader reader;
    return reader;
}

// The configured key, or empty when it is missing or not 18 printable ASCII characters.
std::string LoadKey() {
    const std::string path = engine::Paths::ConfigPath() + kConfigFile;
    auto text = engine::ReadTextFile(path);
    GameRecordConfig config;
    if (!text || !ReadConfigAsset(config, *text, path))
        return {};
    std::string& key = config.recordKey;
    if (key.size() != GameRecordFileHandler::kKeyLength)
        return {};
    // Where char is signed, a byte above 0x7f is negative and fails the first test; where it is
    // unsigned, it fails the second.
    for (char c : key)
        if (c < 0x20 || c > 0x7e)
            return {};
    return key;
}

}  // namespace

GameRecordFileHandler::GameRecordFileHandler() : key_(LoadKey()) {}

void GameRecordFileHandler::SetFrameReader(FrameReader reader) {
    Reader() = std::move(reader);
}

// Has to pass before a data file is written: DoMyEncrypt leaves the buffer as it is for an empty
// key, so skipping this test would write plain bytes.
bool GameRecordFileHandler::KeyReady(const char* operation, const std::string& path) const {
    if (!key_.empty())
        return true;
    engine::Log::Error(fmt::format("GameRecordFileHandler: no valid recordKey in config{}, refusing to {} {}",
                                   kConfigFile, operation, path));
    return false;
}

void GameRecordFileHandler::LogDeserializeFailure(const std::string& message) {
    engine::Log::Info("[Exception] Deserialize ex:" + message);
}

// Exclusive-or is its own inverse, so the same call scrambles before a write and unscrambles after
// a read.
void GameRecordFileHandler::DoMyEncrypt(const std::string& key, std::vector<std::uint8_t>& buffer) {
    if (key.empty())
        return;
    // The key repeated over a block whose length is a multiple of both the key's and a word's, so
    // whole words combine at once and the key's phase is the same at every block's start.
    const std::size_t k = key.size();
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    // For an 18-character key the block is 144 bytes: 18 words of 8 bytes, holding the key 8
    // times.
    const std::size_t block = k * kWord;
    std::vector<std::uint64_t> stream(k);
    auto* streamBytes = reinterpret_cast<std::uint8_t*>(stream.data());
    for (std::size_t i = 0; i < block; ++i)
        streamBytes[i] = static_cast<std::uint8_t>(key[i % k]);
    std::size_t at = 0;
    // A buffer of 300 bytes takes two turns here, for bytes 0 to 287, and leaves 12 for the loop
    // below.
    for (; at + block <= buffer.size(); at += block) {
        for (std::size_t w = 0; w < k; ++w) {
            std::uint64_t word;
            std::memcpy(&word, buffer.data() + at + w * kWord, kWord);
            word ^= stream[w];
            std::memcpy(buffer.data() + at + w * kWord, &word, kWord);
        }
    }
    // The tail starts on a block boundary, so the key begins again at its first character: byte
    // 288 is combined with character 0, as 288 is 16 times 18.
    for (std::size_t i = 0; at < buffer.size(); ++at, ++i)
        buffer[at] ^= streamBytes[i];
}

std::optional<std::size_t> GameRecordFileHandler::FindOnlyInt(const std::vector<std::uint8_t>& bytes,
                                                              std::int32_t value) {
    std::vector<std::uint8_t> pattern(sizeof value);
    PutInt(pattern, 0, value);
    const auto first = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    // The second search starts one byte on, not four, so an overlapping match also makes the place
    // ambiguous.
    if (first == bytes.end() ||
        std::search(first + 1, bytes.end(), pattern.begin(), pattern.end()) != bytes.end())
        return std::nullopt;
    return static_cast<std::size_t>(first - bytes.begin());
}

// Writes the low byte first whatever the machine's byte order: 101 becomes 65 00 00 00 in
// hexadecimal. The caller makes sure that the four bytes from at lie inside bytes.
void GameRecordFileHandler::PutInt(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < sizeof u; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

void GameRecordFileHandler::SaveKeptFile(KeptFile& kept, int value, const std::string& path,
                                         std::function<void(bool)> callback) {
    if (!KeyReady("write", path)) {
        if (callback)
            callback(false);
        return;
    }
    // The file is the stream combined with the key byte by byte, so the number changes in place by
    // combining its four bytes with the old and the new number's, whatever the key.
    const auto change = static_cast<std::uint32_t>(kept.number ^ value);
    for (std::size_t i = 0; i < sizeof change; ++i)
        kept.bytes[kept.numberAt + i] ^= static_cast<std::uint8_t>(change >> (8 * i));
    // Kept in step with the bytes even when the write below fails, since the next change is worked
    // out from this number.
    kept.number = value;
    SaveFile(path, kept.bytes, callback);
}

void GameRecordFileHandler::SaveFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                     const std::function<void(bool)>& callback) {
    // Cleared first so that an error left by an earlier call is not logged as the reason for this
    // failure.
    errno = 0;
    bool ok = engine::WriteFileAtomic(path, bytes.data(), bytes.size());
    if (!ok) {
        std::string reason = errno ? std::strerror(errno) : "write failed";
        engine::Log::Error("[Exception]SaveFile filePathInfo:" + path + ",ex:" + reason);
    }
    if (callback)
        callback(ok);
}

void GameRecordFileHandler::DoLoadFile(
    const std::string& path, std::function<void(std::optional<std::vector<std::uint8_t>>)> callback) {
    // The callback must not be empty, as it is called without a test.
    engine::PostNextFrame([path, callback = std::move(callback)] {
        std::string reason;
        auto bytes = engine::ReadBinaryFile(path, &reason);
        if (!bytes)
            engine::Log::Error(fmt::format("Download file error. File:{0} Error:{1}", path, reason));
        callback(std::move(bytes));
    });
}

bool GameRecordFileHandler::CheckFileExist(const std::string& path) const {
    std::error_code ec;
    // With the error code a failed query throws nothing and counts as a missing file.
    return fs::exists(path, ec);
}

void GameRecordFileHandler::DeleteFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

void GameRecordFileHandler::RenameFile(const std::string& oldPath, const std::string& newPath) {
    std::error_code ec;
    fs::rename(oldPath, newPath, ec);
}

bool GameRecordFileHandler::TryLoadImage(const std::string& path, Picture& picture) {
    // Cleared first, so a failure below does not leave the caller's earlier picture in place.
    picture.reset();
    if (!CheckFileExist(path))
        return false;
    std::string reason;
    auto bytes = engine::ReadBinaryFile(path, &reason);
    std::optional<engine::RgbImage> image;
    if (bytes)
        image = engine::DecodeImage(*bytes);
    if (!image) {
        engine::Log::Warning(fmt::format("GameRecordFileHandler: picture {} does not decode", path));
        return false;
    }
    picture = std::make_shared<const engine::RgbImage>(std::move(*image));
    return true;
}

void GameRecordFileHandler::LoadTexture2D(const std::string& path,
                                          const std::function<void(Picture)>& callback) {
    Picture picture;
    TryLoadImage(path, picture);
    if (callback)
        callback(picture);
}

void GameRecordFileHandler::CaptureScreen(const CameraList& cameras, const Rect& rect,
                                          const std::string& path,
                                          const std::function<void(Picture)>& callback) {
    DoCaptureCamera(cameras, rect, path, callback);
}

void GameRecordFileHandler::DoCaptureCamera(const CameraList& cameras, const Rect& rect,
                                            const std::string& path,
                                            const std::function<void(Picture)>& callback) {
    // Fractions are cut off before the size test, so a width of 0.9 becomes 0 and is refused.
    const int w = static_cast<int>(rect.width);
    const int h = static_cast<int>(rect.height);
    std::optional<engine::RgbImage> frame;
    if (Reader() && w > 0 && h > 0)
        frame = Reader()(cameras, static_cast<int>(rect.x), static_cast<int>(rect.y), w, h);
    if (!frame || frame->width != w || frame->height != h) {
        engine::Log::Warning(fmt::format("GameRecordFileHandler: no frame to capture for {}", path));
        if (callback)
            callback(nullptr);
        return;
    }
    auto picture = std::make_shared<const engine::RgbImage>(std::move(*frame));
    // With an empty path this writes nothing and the picture lives only in memory, which is how
    // SaveRecordCaptureScreen in the record manager uses it. A failed write is logged, but the
    // callback still gets the picture.
    SaveSpriteToFile(path, picture);
    if (callback)
        callback(picture);
}

void GameRecordFileHandler::SaveSpriteToFile(const std::string& path, const Picture& sprite) {
    if (path.empty() || !sprite)
        return;
    auto jpeg = engine::EncodeJpeg(*sprite, kJpegQuality);
    if (jpeg.empty() || !engine::WriteFileAtomic(path, jpeg.data(), jpeg.size()))
        engine::Log::Error(fmt::format("GameRecordFileHandler: cannot write picture {}", path));
}

void GameRecordFileHandler::DebugArr(const std::vector<std::uint8_t>& bytes) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // "ms" is minutes then seconds, both unpadded.
    std::string time = fmt::format("{:%Y-%m-%d %H:%M:%S}:{}{}", local, local.tm_min, local.tm_sec);
    engine::Log::Info(
        fmt::format("DebugArr,len:{0},time:{1},value:{2}", bytes.size(), time, fmt::join(bytes, ",")));
}
