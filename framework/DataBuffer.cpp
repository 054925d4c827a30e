/*
 * Turns numbers, texts and raw bytes into a little-endian byte sequence and back, independent of
 * the host's byte order. Appending goes through one capacity check that leaves the write cursor
 * alone on refusal, except for the padded copy, which makes the same check itself. Sequential
 * reads pass through Advance, which checks before it moves the read cursor. The two cursors are
 * independent, so a buffer can be filled, or loaded from a file, and then parsed from the start.
 * Fields carry no type marks: a reader has to take them in the order and widths they were written.
 */
#include "framework/DataBuffer.h"

#include <fmt/format.h>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Md5.h"

namespace {

// Byte i supplies bits 8*i and up, so the bytes 34 12 (hex) give 0x1234. Each byte is widened to U
// before the shift; an int would be too narrow for the shifts of up to 56 bits that a 64-bit value
// needs.
template <class U>
U FromLittleEndian(const std::uint8_t* p) {
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
        v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return v;
}

template <class U>
void ToLittleEndian(U v, std::uint8_t* p) {
    for (std::size_t i = 0; i < sizeof(U); ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The unsigned integer of the same width, through which a value's bytes are laid out.
template <class T>
using UnsignedOf = std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                      std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;

}  // namespace

// A negative volume counts as 0. The storage starts zero-filled and at least m_volume bytes long;
// setBuffer keeps that minimum, and the bounds checks rely on it because they compare with
// m_volume, not with the vector's size.
DataBuffer::DataBuffer(int volume)
    : buffer_(static_cast<std::size_t>(volume < 0 ? 0 : volume), 0), m_volume(volume < 0 ? 0 : volume) {}

bool DataBuffer::setBuffer(std::vector<std::uint8_t> bytes) {
    if (bytes.size() < static_cast<std::size_t>(m_volume))
        return false;
    // Neither cursor moves, so Length still tells what was written before, not how many bytes the
    // new array holds.
    buffer_ = std::move(bytes);
    return true;
}

// The stored bytes stay as they are; later writes go over them from index 0.
void DataBuffer::Reset() {
    m_writeIndex = m_getIndex = m_getIndexOld = 0;
}

bool DataBuffer::Append(const std::uint8_t* bytes, int count) {
    // The sum is taken in 64 bits, since cursor plus count could overflow an int and slip past the
    // comparison.
    if (count < 0 || static_cast<std::int64_t>(m_writeIndex) + count > m_volume)
        return false;
    // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (count > 0)
        std::memcpy(buffer_.data() + m_writeIndex, bytes, static_cast<std::size_t>(count));
    m_writeIndex += count;
    return true;
}

bool DataBuffer::AddBytes(std::span<const std::uint8_t> value) {
    // Compared as size_t before the cast to int below, so a huge span cannot wrap into a small or
    // negative count.
    if (value.size() > static_cast<std::size_t>(m_volume))
        return false;
    return Append(value.data(), static_cast<int>(value.size()));
}

bool DataBuffer::AddBytes(std::span<const std::uint8_t> value, int length) {
    return AddBytes(value, 0, length);
}

// Source positions outside the span, before its start as well as past its end, are written as
// zeros. With a 3-byte value, offset 1 and length 4 the result is value[1], value[2], 0, 0.
bool DataBuffer::AddBytes(std::span<const std::uint8_t> value, int offset, int length) {
    if (length < 0 || static_cast<std::int64_t>(m_writeIndex) + length > m_volume)
        return false;
    for (int i = 0; i < length; ++i) {
        std::int64_t src = static_cast<std::int64_t>(offset) + i;
        buffer_[static_cast<std::size_t>(m_writeIndex + i)] =
            (src >= 0 && src < static_cast<std::int64_t>(value.size())) ? value[static_cast<std::size_t>(src)]
                                                                        : 0;
    }
    m_writeIndex += length;
    return true;
}

bool DataBuffer::AddByte(std::uint8_t value) {
    return Append(&value, 1);
}

// Lays out the value's bit pattern: 1.0f is 0x3F800000 and is stored as 00 00 80 3F. T must be 2,
// 4 or 8 bytes wide, as bit_cast does not compile for another size. Append's result is dropped
// here, so a caller notices a refused number by Length not having grown.
template <class T>
void DataBuffer::WriteValue(T value) {
    using U = UnsignedOf<T>;
    std::uint8_t bytes[sizeof(T)];
    ToLittleEndian<U>(std::bit_cast<U>(value), bytes);
    Append(bytes, sizeof(T));
}

void DataBuffer::AddBytes(bool value) {
    AddByte(value ? 1 : 0);
}
void DataBuffer::AddBytes(std::int16_t value) {
    WriteValue(value);
}
void DataBuffer::AddBytes(std::uint16_t value) {
    WriteValue(value);
}
void DataBuffer::AddBytes(std::int32_t value) {
    WriteValue(value);
}
void DataBuffer::AddBytes(std::uint32_t value) {
    WriteValue(value);
}
void DataBuffer::AddBytes(float value) {
    WriteValue(value);
}
void DataBuffer::AddBytes(std::int64_t value) {
    WriteValue(value);
}
void DataBuffer::AddBytes(std::uint64_t value) {
    WriteValue(value);
}
void DataBuffer::AddBytes(double value) {
    WriteValue(value);
}

// A view, not a copy: it is valid only while the text's storage lives.
static std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// No length is stored, so the text is read back with GetString(startIndex, length), not with the
// prefixed GetString().
bool DataBuffer::AddString(std::string_view value) {
    return AddBytes(BytesOf(value));
}

// The cut and the padding count bytes, not characters: "abc" with length 5 becomes 61 62 63 00 00.
bool DataBuffer::AddString(std::string_view value, int length) {
    if (length < 0 || length > 255)
        return false;
    return AddBytes(BytesOf(value), length);
}

bool DataBuffer::AddString_LenInHead(std::string_view value) {
    std::uint8_t head[2];
    ToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(value.size()), head);
    if (!Append(head, 2))
        return false;
    return AddString(value);
}

// Written without a prefix; GetBytes(16) takes the digest back.
bool DataBuffer::AddMD5String(std::string_view value) {
    auto digest = engine::Md5(value);
    return AddBytes(std::span<const std::uint8_t>(digest));
}

bool DataBuffer::AddMD5String_LenInHead(std::string_view value) {
    std::string hex = engine::Md5Hex(value);
    for (char& c : hex) {
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return AddString_LenInHead(hex);
}

void DataBuffer::CheckRead(int start, int count) const {
    if (start < 0 || count < 0 || static_cast<std::int64_t>(start) + count > m_volume) {
        throw std::out_of_range(fmt::format("DataBuffer read of {0} bytes at {1} passes its capacity {2}",
                                            count, start, m_volume));
    }
}

// The check comes first, so a read that throws leaves the cursor where it was.
int DataBuffer::Advance(int count) {
    CheckRead(m_getIndex, count);
    int start = m_getIndex;
    m_getIndex += count;
    return start;
}

template <class T>
T DataBuffer::ReadValue() {
    using U = UnsignedOf<T>;
    // Keeps where this value began, for ReadIndexOld. GetByte and GetBytes(length) do not update
    // it.
    m_getIndexOld = Advance(sizeof(T));
    return std::bit_cast<T>(FromLittleEndian<U>(buffer_.data() + m_getIndexOld));
}

std::vector<std::uint8_t> DataBuffer::GetBytes() const {
    return GetBytes(0, m_writeIndex);
}

// Returns a copy and leaves the read cursor alone, unlike the overload that takes just a length.
std::vector<std::uint8_t> DataBuffer::GetBytes(int startIndex, int length) const {
    CheckRead(startIndex, length);
    auto first = buffer_.begin() + startIndex;
    return {first, first + length};
}

std::vector<std::uint8_t> DataBuffer::GetBytes(int length) {
    int start = Advance(length);
    return GetBytes(start, length);
}

std::uint8_t DataBuffer::GetByte() {
    return buffer_[static_cast<std::size_t>(Advance(1))];
}
std::int16_t DataBuffer::GetShort() {
    return ReadValue<std::int16_t>();
}
std::uint16_t DataBuffer::GetUShort() {
    return ReadValue<std::uint16_t>();
}
std::int32_t DataBuffer::GetInt() {
    return ReadValue<std::int32_t>();
}
std::uint32_t DataBuffer::GetUInt() {
    return ReadValue<std::uint32_t>();
}
float DataBuffer::GetFloat() {
    return ReadValue<float>();
}
std::int64_t DataBuffer::GetLong() {
    return ReadValue<std::int64_t>();
}
std::uint64_t DataBuffer::GetULong() {
    return ReadValue<std::uint64_t>();
}
double DataBuffer::GetDouble() {
    return ReadValue<double>();
}
std::int64_t DataBuffer::GetDateTime() {
    return ReadValue<std::int64_t>();
}

// Counterpart of AddString_LenInHead. Afterwards ReadIndexOld points at the text's first byte, not
// at its 16-bit count, because the second Advance overwrites what GetUShort stored.
std::string DataBuffer::GetString() {
    int n = GetUShort();
    m_getIndexOld = Advance(n);
    return GetString(m_getIndexOld, n);
}

std::string DataBuffer::GetString(int startIndex, int length) const {
    CheckRead(startIndex, length);
    return std::string(reinterpret_cast<const char*>(buffer_.data()) + startIndex,
                       static_cast<std::size_t>(length));
}

bool DataBuffer::SaveToFile(const std::string& fileName) const {
    if (!engine::WriteFileAtomic(fileName, buffer_.data(), static_cast<std::size_t>(m_writeIndex))) {
        engine::Log::Error("DataBuffer SaveToFile failed. File:" + fileName);
        return false;
    }
    return true;
}

bool DataBuffer::LoadFromFile(const std::string& fileName) {
    Reset();
    // Only the first `capacity` bytes are kept, so only they are read: the 32-byte header buffer of a
    // map never pulls in the whole map.
    const std::optional<std::size_t> read =
        engine::ReadFileHead(fileName, buffer_.data(), static_cast<std::size_t>(m_volume));
    if (!read) {
        engine::Log::Error("DataBuffer LoadFromFile failed. File:" + fileName);
        return false;
    }
    // Length becomes the number of bytes actually read, so a file shorter than the capacity can be
    // told from a full one, and further writes append after its content.
    m_writeIndex = static_cast<int>(*read);
    return true;
}

// XORs with the key's bytes in the order of `order`, repeated every 4 bytes: for 0x11223344 the
// pattern is 22 44 33 11. Running it again with the same key and Length restores the data, as XOR
// undoes itself.
void DataBuffer::DoMyEncrypt(std::uint32_t Key) {
    const std::uint8_t k0 = static_cast<std::uint8_t>(Key >> 24);
    const std::uint8_t k1 = static_cast<std::uint8_t>(Key >> 16);
    const std::uint8_t k2 = static_cast<std::uint8_t>(Key >> 8);
    const std::uint8_t k3 = static_cast<std::uint8_t>(Key);
    const std::uint8_t order[4] = {k1, k3, k2, k0};
    for (int i = 0; i < m_writeIndex; ++i)
        buffer_[static_cast<std::size_t>(i)] ^= order[i % 4];
}

bool DataBuffer::DoMyEncrypt(std::string_view Key) {
    if (Key.empty()) {
        engine::Log::Error("DataBuffer DoMyEncrypt: the key is empty");
        return false;
    }
    // The key's ASCII bytes: every character outside ASCII stands as one '?', as an ASCII encoder
    // writes it.
    std::string key;
    for (std::size_t k = 0; k < Key.size(); ++k) {
        const auto c = static_cast<unsigned char>(Key[k]);
        if (c < 0x80) {
            key.push_back(static_cast<char>(c));
            continue;
        }
        key.push_back('?');
        // The lead byte tells how many UTF-8 continuation bytes follow; the loop below skips them
        // so that one character gives one '?'. The key "aé" (61 C3 A9) thus becomes "a?". It stops
        // early at a byte that is no continuation, and a stray continuation byte gets its own '?'.
        const std::size_t tail = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        for (std::size_t t = 0;
             t < tail && k + 1 < Key.size() && (static_cast<unsigned char>(Key[k + 1]) & 0xC0) == 0x80; ++t)
            ++k;
    }
    // The modulo never divides by zero: Key is not empty, and each pass of the loop above adds one
    // character to key.
    for (int i = 0; i < m_writeIndex; ++i) {
        buffer_[static_cast<std::size_t>(i)] ^=
            static_cast<std::uint8_t>(key[static_cast<std::size_t>(i) % key.size()]);
    }
    return true;
}
