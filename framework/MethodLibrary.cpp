/*
 * Helpers for text, bytes, files, digests, curves and object lookup, with no state kept between
 * calls. The parsers and range checks in the unnamed namespace report bad input by throwing; the
 * public methods around them catch the exception, pass it to LogFailure and return a fixed
 * fallback, so a caller sees only the value and the log has the reason. Interp and Pick test their
 * input up front instead, and GetDirectoryFileList lets filesystem exceptions through. Both
 * scrambling directions share XorUnits, and both digests share HexDigest.
 */
#include "framework/MethodLibrary.h"

#include <charconv>
#include <cstring>
#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/core/Md5.h"
#include "engine/core/Paths.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "framework/ByteUtils.h"
#include "framework/TimeUtils.h"
#include "framework/Utf16.h"

namespace {
// Ticks of 2000-01-01 00:00:00 UTC.
constexpr std::int64_t kJan1st2000 = 630822816000000000LL;

// The sign is written apart from the number because a width of 2 would count it: -5 gives "-05",
// where a plain {:02} would give "-5". Values of 100 and more keep all their digits.
std::string TwoDigits(std::int64_t v) {
    return v < 0 ? fmt::format("-{:02}", -v) : fmt::format("{:02}", v);
}

// The number a piece holds, blanks around it and a leading "+" allowed; "." is the decimal point.
template <class N>
N ParsePiece(std::string_view piece) {
    // from_chars accepts neither leading blanks nor a "+", so both are stripped first.
    std::string_view text = engine::TrimBlanks(piece);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    N value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole piece must be consumed: "1.5" read as an int stops at the dot and is refused
    // rather than cut to 1. Overflow arrives through ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("'" + std::string(piece) + "' is not a number of the kind asked for");
    return value;
}

// The first `count` pieces of a bracketed list.
template <class N>
std::vector<N> ParseBracketed(std::string_view str, std::size_t count) {
    // Guards the size() - 2 below, which would wrap around for a shorter text.
    if (str.size() < 2)
        throw std::invalid_argument("'" + std::string(str) + "' is too short for a bracketed list");
    // The outer two characters are dropped unseen, so any kind of bracket will do.
    std::string_view inner = str.substr(1, str.size() - 2);
    std::vector<N> values;
    while (values.size() < count) {
        const std::size_t comma = inner.find(',');
        // A missing comma is fine only for the last value wanted. With count 3, "(1,2)" reads 1,
        // then finds no comma while holding one value and throws; with count 2 the same text
        // passes.
        if (comma == std::string_view::npos && values.size() + 1 < count)
            throw std::invalid_argument("'" + std::string(str) + "' has fewer than " + std::to_string(count) +
                                        " values");
        values.push_back(ParsePiece<N>(inner.substr(0, comma)));
        // Moves past the comma just used. For "(1.5,2,0)" and count 2 the loop ends with "0" still
        // in inner, never parsed.
        inner = comma == std::string_view::npos ? std::string_view() : inner.substr(comma + 1);
    }
    return values;
}

// Throws unless [index, index + length) lies inside the array. The negative tests come first
// because the cast would turn a negative index into a huge one; the sum is then made in
// std::size_t, where two large ints don't overflow on 64-bit targets. A zero length at index ==
// size passes.
void CheckRange(std::size_t size, int index, int length) {
    if (index < 0 || length < 0 || static_cast<std::size_t>(index) + length > size)
        throw std::out_of_range(fmt::format("{} bytes at {} outside an array of {}", length, index, size));
}

// XOR is its own inverse, so a second pass with the same key restores the text. The key repeats:
// with three key units, unit 4 meets key unit 1. The result can hold unpaired surrogates, which is
// why it stays in UTF-16 units and isn't converted to UTF-8.
std::u16string XorUnits(std::u16string units, std::string_view secretKey, const char* operation) {
    const std::u16string key = ToUtf16(secretKey);
    if (key.empty()) {
        engine::Log::Error(std::string(operation) + ": empty key, text left as it is");
        return units;
    }
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] ^= key[i % key.size()];
    return units;
}

std::string HexDigest(std::string_view bytes, bool upper) {
    const auto digest = engine::Md5(bytes);
    return TavrelFrame::ByteUtils::ToHex(digest, upper ? "X2" : "x2");
}

// Greedy matching that backtracks only to the latest "*". star remembers that asterisk and mark
// the first name position it hasn't absorbed. The whole name must match, and letters are compared
// with case.
bool WildcardMatch(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last "*" swallows one more character and matching resumes after
            // it. For "ab.csv" and "*.csv", "a" and "b" each fail against ".", mark goes 0, 1, 2,
            // and from 2 the rest matches.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // The name is used up; asterisks left in the pattern can match nothing, anything else means
    // failure.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
}  // namespace

// typeid on the reference yields the thrown type, not std::exception, so callers must catch by
// reference to keep it.
void MethodLibrary::LogFailure(std::string_view prefix, const std::exception& e) {
    engine::Log::Error(std::string(prefix) + engine::ShortTypeName(typeid(e)) + ": " + e.what());
}

engine::Vector2 MethodLibrary::StrToVec2(std::string_view str_) {
    try {
        const auto v = ParseBracketed<float>(str_, 2);
        return {v[0], v[1]};
    } catch (const std::exception& e) {
        LogFailure("StrToVec2:", e);
        return {};
    }
}

engine::Vector3 MethodLibrary::StrToVec3(std::string_view str_) {
    try {
        const auto v = ParseBracketed<float>(str_, 3);
        return {v[0], v[1], v[2]};
    } catch (const std::exception& e) {
        LogFailure("StrToVec3:", e);
        return {};
    }
}

engine::Quaternion MethodLibrary::StrToQuaternion(std::string_view str_) {
    try {
        const auto v = ParseBracketed<float>(str_, 4);
        return {v[0], v[1], v[2], v[3]};
    } catch (const std::exception& e) {
        LogFailure("StrToQuaternion:", e);
        return {0, 0, 0, 0};
    }
}

// Pieces must be whole numbers: "(3,4)" gives (3, 4), while "(3.5,4)" is logged and gives the
// fallback.
engine::Vector2Int MethodLibrary::StrToVec2Int(std::string_view str_, std::string_view where) {
    try {
        const auto v = ParseBracketed<int>(str_, 2);
        return {v[0], v[1]};
    } catch (const std::exception& e) {
        LogFailure(where.empty() ? std::string("StrToVec2:") : fmt::format("StrToVec2: {}: ", where), e);
        return {};
    }
}

std::vector<std::string> MethodLibrary::StringToArray(std::string_view str, char cha) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = str.find(cha); at != std::string_view::npos; at = str.find(cha, start)) {
        pieces.emplace_back(str.substr(start, at - start));
        start = at + 1;
    }
    // The tail after the last separator is always added, so the result is never empty: "a,,b"
    // gives three pieces and an empty text gives one empty piece.
    pieces.emplace_back(str.substr(start));
    return pieces;
}

std::optional<std::vector<std::uint8_t>> MethodLibrary::ByteConcat(std::span<const std::uint8_t> byteA,
                                                                   std::span<const std::uint8_t> byteB) {
    std::vector<std::uint8_t> bytes(byteA.begin(), byteA.end());
    bytes.insert(bytes.end(), byteB.begin(), byteB.end());
    return bytes;
}

void MethodLibrary::ByteCopy(std::span<const std::uint8_t> Sdata, int Sindex,
                             std::vector<std::uint8_t>& Tdata, int Tindex, int length) {
    try {
        // Both ranges are checked before any byte moves, so a failure leaves Tdata untouched.
        // Tdata is not grown; it must already have room.
        CheckRange(Sdata.size(), Sindex, length);
        CheckRange(Tdata.size(), Tindex, length);
        std::copy_n(Sdata.begin() + Sindex, length, Tdata.begin() + Tindex);
    } catch (const std::exception& e) {
        LogFailure("ByteCopy:", e);
    }
}

std::string MethodLibrary::ByteStringS(std::span<const std::uint8_t> data) {
    return std::string(data.begin(), data.end());
}

// Builds the value from the highest byte down: 01 02 00 00 becomes 0x0201, or 513. The fallback -1
// is also what FF FF FF FF decodes to, so a caller can't tell the two apart by the value.
std::int32_t MethodLibrary::ByteStringI(std::span<const std::uint8_t> data, int index) {
    try {
        CheckRange(data.size(), index, 4);
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | data[index + i];
        return static_cast<std::int32_t>(v);
    } catch (const std::exception& e) {
        LogFailure("ByteStringI:", e);
        return -1;
    }
}

float MethodLibrary::ByteStringF(std::span<const std::uint8_t> data, int index) {
    try {
        CheckRange(data.size(), index, 4);
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | data[index + i];
        float f = 0;
        // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0.
        std::memcpy(&f, &v, sizeof f);
        return f;
    } catch (const std::exception& e) {
        LogFailure("ByteStringF:", e);
        return -1.0f;
    }
}

std::vector<std::uint8_t> MethodLibrary::ByteStringS(std::string_view str) {
    return std::vector<std::uint8_t>(str.begin(), str.end());
}

std::vector<std::uint8_t> MethodLibrary::ByteStringI(std::int32_t num) {
    std::vector<std::uint8_t> bytes(4);
    TavrelFrame::ByteUtils::WriteTo(bytes, 0, num);
    return bytes;
}

std::vector<std::uint8_t> MethodLibrary::ByteStringF(float fnum) {
    std::uint32_t v = 0;
    std::memcpy(&v, &fnum, sizeof v);
    std::vector<std::uint8_t> bytes(4);
    TavrelFrame::ByteUtils::WriteTo(bytes, 0, v);
    return bytes;
}

bool MethodLibrary::IsFileExists(const std::string& path) {
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(path, ec);
    // A missing path is an ordinary "no" and stays out of the log; other errors are logged and
    // also answer false.
    if (ec && ec != std::errc::no_such_file_or_directory)
        engine::Log::Error(ec.message());
    return exists;
}

bool MethodLibrary::IsDirectoryExists(const std::string& path) {
    std::error_code ec;
    const bool exists = std::filesystem::is_directory(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        engine::Log::Error(ec.message());
    return exists;
}

std::vector<std::string> MethodLibrary::GetDirectoryFileList(const std::string& path,
                                                             std::string_view expName) {
    std::vector<std::string> names;
    // Does not descend into subfolders, and the order of entries is unspecified; sort the result
    // where order matters.
    for (const auto& item : std::filesystem::directory_iterator(path)) {
        if (!item.is_regular_file())
            continue;
        std::string name = item.path().filename().string();
        if (WildcardMatch(name, expName))
            names.push_back(std::move(name));
    }
    return names;
}

std::string MethodLibrary::ApplicationPath() {
    return engine::Paths::ContentRoot() + "/";
}

std::u16string MethodLibrary::TextEncrypt(std::string_view content, std::string_view secretKey) {
    return XorUnits(ToUtf16(content), secretKey, "TextEncrypt");
}

std::string MethodLibrary::TextDecrypt(std::u16string& data, std::string_view secretKey) {
    // Overwrites the caller's data with the plain units, so a second call on the same string with
    // the same key scrambles it again.
    data = XorUnits(std::move(data), secretKey, "TextDecrypt");
    return FromUtf16(data);
}

std::string MethodLibrary::Md5Encrypt(std::string_view inputstr, bool A) {
    try {
        return HexDigest(inputstr, A);
    } catch (const std::exception& e) {
        LogFailure("Md5Encrypt:", e);
        return {};
    }
}

std::string MethodLibrary::Md5EncryptFromFile(const std::string& filepath, bool A) {
    std::string error;
    auto bytes = engine::ReadBinaryFile(filepath, &error);
    if (!bytes) {
        engine::Log::Error("Md5EncryptFromFile:" + error);
        return {};
    }
    return HexDigest(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), A);
}

std::string MethodLibrary::GetPlaform() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(_WIN32)
    return "WindowsPlayer";
#elif defined(__APPLE__)
    return "OSXPlayer";
#else
    return "LinuxPlayer";
#endif
}

engine::Vector3 MethodLibrary::Interp(std::span<const engine::Vector3> pts, float t) {
    const int n = static_cast<int>(pts.size());
    if (n < 4) {
        engine::Log::Error(fmt::format("Interp: {} control points, four needed", n));
        return {};
    }
    t = std::clamp(t, 0.0f, 1.0f);
    const int sections = n - 3;
    // At t = 1 the product equals sections, one past the last segment; the cap keeps that segment
    // and lets u reach 1. With six points and t = 0.5, sections is 3, i is 1 and u is 0.5, halfway
    // between pts[2] and pts[3].
    const int i = std::min(static_cast<int>(t * sections), n - 4);
    const float u = t * sections - i;
    const engine::Vector3 a = pts[i], b = pts[i + 1], c = pts[i + 2], d = pts[i + 3];
    return 0.5f * ((a * -1.0f + c) * u + (a * 2.0f - b * 5.0f + c * 4.0f - d) * (u * u) +
                   (a * -1.0f + b * 3.0f - c * 3.0f + d) * (u * u * u) + b * 2.0f);
}

engine::Transform* MethodLibrary::FindChildByName(engine::Transform* parent, std::string_view childName) {
    if (!parent)
        return nullptr;
    if (parent->name() == childName)
        return parent;
    // Each child's whole subtree is searched before the next child, so a deep match under the
    // first child wins over a direct second child of the same name.
    for (engine::Transform* child : parent->children()) {
        if (engine::Transform* found = FindChildByName(child, childName))
            return found;
    }
    return nullptr;
}

namespace {

engine::Transform* Pick(engine::Vector2 screenPos, float maxDistance, int layerMask) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Log::Warning(fmt::format("PickObject ({}, {}): no main camera", screenPos.x, screenPos.y));
        return nullptr;
    }
    const engine::Ray ray = camera->ScreenPointToRay({screenPos.x, screenPos.y, 0});
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, maxDistance, layerMask, hit))
        return nullptr;
    return hit.transform;
}

}  // namespace

engine::Transform* MethodLibrary::PickObject(engine::Vector2 screenPos) {
    return Pick(screenPos, std::numeric_limits<float>::infinity(), engine::Physics::kDefaultRaycastLayers);
}

engine::Transform* MethodLibrary::PickObject(engine::Vector2 screenPos, int layerMask) {
    return Pick(screenPos, 1000, layerMask);
}

std::int64_t MethodLibrary::GetNowTimeSeconds() {
    try {
        // A tick is 100 ns, so 10000 ticks make a millisecond: one second is 10,000,000 ticks and
        // gives 1000.
        return (TimeUtils::UtcTicks() - kJan1st2000) / 10000;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("GetNowTimeSeconds:") + e.what());
        return -1;
    }
}

std::string MethodLibrary::ConTime(std::int64_t T) {
    try {
        // 3725 gives 3600 + 125, then 2 minutes and 5 seconds: "01:02:05". Hours don't wrap into
        // days, and a negative T puts a sign on each nonzero part.
        return TwoDigits(T / 3600) + ":" + TwoDigits(T % 3600 / 60) + ":" + TwoDigits(T % 60);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ConTime:") + e.what());
        return {};
    }
}
