// MethodLibrary: the general helper library, static operations only. Parsers of bracketed vector texts
// ("(1.5,2,0)", numbers with "." whatever the locale), text dumps of lists and maps, little-endian byte
// conversions, file and folder tests, a typed binary object store (the save records' serialiser, each
// file replaced atomically), a keyed XOR scrambler of UTF-16 units (obfuscation, with the caller's
// key), MD5 digests, Catmull-Rom interpolation, a depth-first search of an object tree by name, and
// the clock reading relative to 2000-01-01 with the duration text.
//
// An operation that lists a fallback never throws: it logs one error line, its message prefix
// ("StrToVec3:") followed by the exception's type and message, and answers the fallback. The level
// script parses grid cells with StrToVec2Int and the unit presentation finds weapon bones with
// FindChildByName; the rest serves any caller. Main thread only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/MathTypes.h"
#include "engine/reflect/Describe.h"
#include "engine/serial/Nrbf.h"

namespace engine {
class Transform;
}

class MethodLibrary {
  public:
    // ---- bracketed vector texts: the first and last characters are dropped, the rest split at commas;
    // pieces beyond the needed count are ignored ----
    static engine::Vector2 StrToVec2(std::string_view str_);
    static engine::Vector3 StrToVec3(std::string_view str_);
    // In the order read, not normalised; (0, 0, 0, 0) on failure.
    static engine::Quaternion StrToQuaternion(std::string_view str_);
    // `where`, when given, names the text's source in the error line ("StrToVec2: <where> ...").
    static engine::Vector2Int StrToVec2Int(std::string_view str_, std::string_view where = {});
    // Empty pieces kept.
    static std::vector<std::string> StringToArray(std::string_view str, char cha);

    // ---- text dumps ----
    // Each item's text and "\n"; an empty (null) item gives only the line break.
    template <class T>
    static std::string ArrayToString(const std::vector<T>& list);
    // Each element's text and "\n"; an empty (null) element fails the whole call (empty text).
    template <class T, std::size_t N>
    static std::string ArrayToString(const std::array<T, N>& array);
    // "key[" + key + "]  " + value + "\n" for each entry, in the map's order.
    template <class Map>
    static std::string DicToString(const Map& map);
    // The largest key, never below 0; -1 for no map.
    template <class Map>
    static int GetMaxIntArray(const Map* map);

    // ---- bytes (little-endian; floats are IEEE 754 single precision) ----
    static std::optional<std::vector<std::uint8_t>> ByteConcat(std::span<const std::uint8_t> byteA,
                                                               std::span<const std::uint8_t> byteB);
    // Copies nothing (logged) when either range does not fit.
    static void ByteCopy(std::span<const std::uint8_t> Sdata, int Sindex, std::vector<std::uint8_t>& Tdata,
                         int Tindex, int length);
    static std::string ByteStringS(std::span<const std::uint8_t> data);
    static std::int32_t ByteStringI(std::span<const std::uint8_t> data, int index);
    static float ByteStringF(std::span<const std::uint8_t> data, int index);
    static std::vector<std::uint8_t> ByteStringS(std::string_view str);
    static std::vector<std::uint8_t> ByteStringI(std::int32_t num);
    static std::vector<std::uint8_t> ByteStringF(float fnum);

    // ---- files and folders ----
    static bool IsFileExists(const std::string& path);
    // True when the path itself is a folder.
    static bool IsDirectoryExists(const std::string& path);
    // Names of the files directly in the folder that match `expName` (wildcards * and ?); a missing
    // folder throws std::filesystem::filesystem_error to the caller.
    static std::vector<std::string> GetDirectoryFileList(const std::string& path, std::string_view expName);
    // The content root and "/".
    static std::string ApplicationPath();
    // Writes `data` in the save records' binary form to filePath + "/" + fileName (the folder made
    // when missing), replacing the file atomically. Failures throw std::runtime_error.
    template <engine::reflect::Described T>
    static void SaveData(const T& data, const std::string& filePath, const std::string& fileName);
    // The T the file holds; null, logged, when it is missing or holds no T (another type included).
    template <engine::reflect::Described T>
    static std::shared_ptr<T> LoadData(const std::string& filePath, const std::string& fileName);

    // ---- scrambling of UTF-16 units with the caller's key (not encryption) ----
    // Unit i of `content` with key unit i mod the key's length; an empty key changes nothing (logged).
    static std::u16string TextEncrypt(std::string_view content, std::string_view secretKey);
    // The same, in place on `data`, returned as UTF-8 text.
    static std::string TextDecrypt(std::u16string& data, std::string_view secretKey);

    // ---- digests: 32 hexadecimal digits, upper-case when A ----
    static std::string Md5Encrypt(std::string_view inputstr, bool A);
    static std::string Md5EncryptFromFile(const std::string& filepath, bool A);

    static std::string GetPlaform();

    // The point at t in [0, 1] of the Catmull-Rom spline through at least four control points; t = 0
    // is pts[1], t = 1 is pts[n - 2]. Fewer points answer (0, 0, 0), logged; t is clamped.
    static engine::Vector3 Interp(std::span<const engine::Vector3> pts, float t);

    // The first object named `childName`, depth-first from `parent` itself; null when none is.
    static engine::Transform* FindChildByName(engine::Transform* parent, std::string_view childName);
    // The transform first hit by a ray from the main camera through the screen point (pixels): no
    // distance limit and the default ray-cast layers, or 1000 units and `layerMask`. Screen points start
    // at the bottom left. Null when nothing is hit, and with one log line when there is no main camera.
    static engine::Transform* PickObject(engine::Vector2 screenPos);
    static engine::Transform* PickObject(engine::Vector2 screenPos, int layerMask);

    // ---- clock ----
    // Milliseconds (despite the name) from 2000-01-01 00:00:00 UTC to now; -1, logged, on failure.
    static std::int64_t GetNowTimeSeconds();
    // T seconds as hours:minutes:seconds, each at least two digits; empty, logged, on failure.
    static std::string ConTime(std::int64_t T);

  private:
    // prefix + the exception's type and message, as one error line.
    static void LogFailure(std::string_view prefix, const std::exception& e);

    template <class T>
    static std::optional<std::string> ItemText(const T& item);
};

template <class T>
std::optional<std::string> MethodLibrary::ItemText(const T& item) {
    if constexpr (std::is_pointer_v<T> || requires { typename T::element_type; }) {
        if (item == nullptr)
            return std::nullopt;
        return ItemText(*item);
    } else if constexpr (requires { item.has_value(); }) {
        if (!item.has_value())
            return std::nullopt;
        return ItemText(*item);
    } else if constexpr (requires { item.ToString(); }) {
        return std::string(item.ToString());
    } else {
        return fmt::format("{}", item);
    }
}

template <class T>
std::string MethodLibrary::ArrayToString(const std::vector<T>& list) {
    try {
        std::string text;
        for (const auto& item : list)
            text += ItemText(item).value_or("") + "\n";
        return text;
    } catch (const std::exception& e) {
        LogFailure("ArrayToString:", e);
        return {};
    }
}

template <class T, std::size_t N>
std::string MethodLibrary::ArrayToString(const std::array<T, N>& array) {
    try {
        std::string text;
        for (const auto& item : array) {
            auto itemText = ItemText(item);
            if (!itemText)
                throw std::invalid_argument("a null element");
            text += *itemText + "\n";
        }
        return text;
    } catch (const std::exception& e) {
        LogFailure("ArrayToString:", e);
        return {};
    }
}

template <class Map>
std::string MethodLibrary::DicToString(const Map& map) {
    try {
        std::string text;
        for (const auto& [key, value] : map)
            text += fmt::format("key[{}]  {}\n", key, value);
        return text;
    } catch (const std::exception& e) {
        LogFailure("DicToString:", e);
        return {};
    }
}

template <class Map>
int MethodLibrary::GetMaxIntArray(const Map* map) {
    if (!map) {
        LogFailure("GetMaxIntArray:", std::invalid_argument("no map"));
        return -1;
    }
    int max = 0;
    for (const auto& entry : *map)
        max = std::max(max, static_cast<int>(entry.first));
    return max;
}

template <engine::reflect::Described T>
void MethodLibrary::SaveData(const T& data, const std::string& filePath, const std::string& fileName) {
    std::filesystem::create_directories(filePath);
    std::string error;
    auto bytes = engine::nrbf::Serialize(data, &error);
    if (!bytes)
        throw std::runtime_error("SaveData " + fileName + ": " + error);
    const std::string path = filePath + "/" + fileName;
    if (!engine::WriteFileAtomic(path, bytes->data(), bytes->size()))
        throw std::runtime_error("SaveData: cannot write " + path);
    engine::Log::Info("SaveData:保存数据成功！");
}

template <engine::reflect::Described T>
std::shared_ptr<T> MethodLibrary::LoadData(const std::string& filePath, const std::string& fileName) {
    const std::string path = filePath + "/" + fileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        engine::Log::Info(path + "[不存在！]\nSaveData:39");
        return nullptr;
    }
    std::string error;
    auto bytes = engine::ReadBinaryFile(path, &error);
    if (!bytes) {
        engine::Log::Error("LoadData " + path + ": " + error);
        return nullptr;
    }
    bool otherType = false;
    std::shared_ptr<T> data = engine::nrbf::Deserialize<T>(*bytes, &error, &otherType);
    if (!data) {
        engine::Log::Error("LoadData " + path + ": " + (otherType ? "holds another type" : error));
        return nullptr;
    }
    engine::Log::Info("LoadData:数据加载完成！");
    return data;
}
