// The file layer under the save records and the statistics: object graphs to scrambled data files
// and back, deep copies, and slot screenshots captured, written and read. The record manager and the
// statistics are its only users; they decide what is written when. A scene singleton component: the
// game manager adds it to its own object beside the record manager, and it publishes itself as
// Instance() when created.
//
// A data file is the binary object serialisation of its root (engine/serial/Nrbf.h), every byte i
// combined by exclusive-or with byte i mod 18 of the record key. The key is a configuration value
// ("recordKey" in config/GameRecordConfig.json under the content root), read once when the handler
// is created and never logged; without a valid key (18 printable ASCII characters) every read and
// write is refused with one log line. Files are replaced atomically: a failed write leaves the old
// file whole and reports false.
//
// Writes, deep copies, screenshot reads and captures finish before the call returns. A read of an
// existing data file calls back on the next frame step (engine::PostNextFrame); a missing file or a
// refused read calls back at once. Callbacks never refer to the handler, so it may go away while a
// read is pending. Main thread.
//
// The typed reads and writes below are defined in data/GameRecordFileHandlerIO.h. The record types'
// (GameRecordData, its summary, the index, the statistics) are compiled once, in
// data/RecordFileTypes.cpp; a unit that reads or writes another type includes that header.
#pragma once

#include "engine/core/Log.h"
#include "engine/image/RgbImage.h"
#include "engine/reflect/Describe.h"
#include "framework/SingletonBehaviour.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// config/GameRecordConfig.json, read by the configuration reader (framework/ConfigAsset.h).
struct GameRecordConfig {
    std::string recordKey;
};
TAVREL_DESCRIBE(GameRecordConfig, "Game.GameRecordConfig", recordKey)

namespace engine {
class Camera;
}

class GameRecordFileHandler : public SingletonBehaviour<GameRecordFileHandler> {
  public:
    using Picture = std::shared_ptr<const engine::RgbImage>;
    // The captured rectangle in screen pixels; fractions are dropped.
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
    };
    using CameraList = std::vector<engine::Camera*>;

    // Reads the record key.
    GameRecordFileHandler();
    GameRecordFileHandler(const GameRecordFileHandler&) = delete;
    GameRecordFileHandler& operator=(const GameRecordFileHandler&) = delete;

    // ---- data files ----
    // callback(object), or callback(null) when the file is missing, empty, unreadable or undecodable,
    // or holds another type.
    template <engine::reflect::Described T>
    void LoadData(const std::string& path, std::function<void(std::shared_ptr<T>)> callback);
    // callback(true) after a successful write, false otherwise; callback may be empty.
    template <engine::reflect::Described T>
    void SaveDataToFile(const T& object, const std::string& path, std::function<void(bool)> callback);
    // Serialises and deserialises in memory, without scrambling: members that are not serialised come
    // back empty. Null when either step fails.
    template <engine::reflect::Described T>
    std::shared_ptr<T> CopyObject(const T& object);
    // A data file as written, kept so that its object can be written again under another number
    // without serialising it again: only the number's four bytes, at numberAt, differ.
    struct KeptFile {
        std::vector<std::uint8_t> bytes;  // scrambled, as in the file
        std::size_t numberAt = 0;
        int number = 0;
    };
    // CopyObject and SaveDataToFile from one serialisation, with `number`, an int member of object,
    // written (and copied) as `value`; it is given back its own value after. The copy is made whether
    // or not the write succeeds, and nothing is written when the copy cannot be made. kept receives the
    // file's bytes when the number's place in them can be told (a marker serialised there is found exactly
    // once), and is emptied otherwise.
    template <engine::reflect::Described T>
    std::shared_ptr<T> CopyAndSaveNumbered(T& object, int& number, int value, const std::string& path,
                                           std::function<void(bool)> callback, std::optional<KeptFile>& kept);
    // Writes kept's file again under `value` (kept then holds that file).
    void SaveKeptFile(KeptFile& kept, int value, const std::string& path, std::function<void(bool)> callback);

    // ---- screenshots ----
    // callback(picture), or callback(null) when the file is missing or does not decode.
    void LoadTexture2D(const std::string& path, const std::function<void(Picture)>& callback);
    // False and no picture when the file is missing or does not decode.
    bool TryLoadImage(const std::string& path, Picture& picture);
    // Renders the cameras in order into a picture of the rectangle, writes it as JPEG to path and
    // passes it to callback (when given); callback(null) when no frame could be read.
    void CaptureScreen(const CameraList& cameras, const Rect& rect, const std::string& path,
                       const std::function<void(Picture)>& callback);
    // Writes the sprite as JPEG (quality 75); nothing when path is empty or there is no sprite.
    void SaveSpriteToFile(const std::string& path, const Picture& sprite);

    // ---- plain file operations ----
    bool CheckFileExist(const std::string& path) const;
    void DeleteFile(const std::string& path);
    void RenameFile(const std::string& oldPath, const std::string& newPath);

    // ---- frame hook ----
    // Reads the rectangle of the current frame back as RGB. The running game binds it to the
    // renderer's last frame (there are no separate cameras to render yet); unbound, as in tests that
    // do not set it, a capture reads no frame.
    using FrameReader =
        std::function<std::optional<engine::RgbImage>(const CameraList&, int x, int y, int w, int h)>;
    static void SetFrameReader(FrameReader reader);

    static constexpr int kKeyLength = 18;
    static constexpr int kJpegQuality = 75;

  private:
    template <class T>
    std::optional<std::vector<std::uint8_t>> Serialize(const T& object);
    template <class T>
    static std::shared_ptr<T> Deserialize(std::vector<std::uint8_t>& bytes);
    static void DoMyEncrypt(const std::string& key, std::vector<std::uint8_t>& buffer);
    // Where the number member holds while a numbered file is serialised; never a record's number.
    static constexpr std::int32_t kNumberMarker = 0x5EC07A11;
    // The offset of the only occurrence of value's four bytes, or nothing when there is none or more.
    static std::optional<std::size_t> FindOnlyInt(const std::vector<std::uint8_t>& bytes, std::int32_t value);
    static void PutInt(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value);
    void SaveFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  const std::function<void(bool)>& callback);
    // Calls back on the next frame step with the file's bytes, or nothing when it cannot be read.
    static void DoLoadFile(const std::string& path,
                           std::function<void(std::optional<std::vector<std::uint8_t>>)> callback);
    void DoCaptureCamera(const CameraList& cameras, const Rect& rect, const std::string& path,
                         const std::function<void(Picture)>& callback);
    void DebugArr(const std::vector<std::uint8_t>& bytes);
    // True when the key is valid; otherwise logs that the operation on path is refused.
    bool KeyReady(const char* operation, const std::string& path) const;
    static void LogDeserializeFailure(const std::string& message);

    std::string key_;
};
