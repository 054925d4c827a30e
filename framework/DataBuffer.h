// DataBuffer: a fixed-capacity byte buffer with a write cursor and a read cursor, for building and
// parsing little-endian binary files (the battle map file is its main user).
//
// The buffer never grows. Every write is checked against the capacity and refused whole when it
// would pass it (nothing written, result false; the typed number writers give no result). Reads are
// not checked against what was written: between Length and the capacity they return whatever the
// storage holds there; a read that would pass the capacity throws std::out_of_range. Callers that
// parse untrusted files check the layout against Length before reading. One user, main thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class DataBuffer {
  public:
    explicit DataBuffer(int volume);

    // ---- storage and cursors ----
    const std::vector<std::uint8_t>& buffer() const { return buffer_; }
    // Replaces the storage; refused (false) when the array is shorter than the capacity. The
    // capacity stays what the constructor set.
    bool setBuffer(std::vector<std::uint8_t> bytes);
    int Volume() const { return m_volume; }
    int Length() const { return m_writeIndex; }
    int ReadIndex() const { return m_getIndex; }
    int ReadIndexOld() const { return m_getIndexOld; }
    void Reset();
    void ResetGetIndex() { m_getIndex = 0; }

    // ---- writers: append at the write cursor ----
    bool AddBytes(std::span<const std::uint8_t> value);
    // Exactly `length` bytes: the source while it lasts, then zeros.
    bool AddBytes(std::span<const std::uint8_t> value, int length);
    bool AddBytes(std::span<const std::uint8_t> value, int offset, int length);
    bool AddByte(std::uint8_t value);
    void AddBytes(bool value);
    void AddBytes(std::int16_t value);
    void AddBytes(std::uint16_t value);
    void AddBytes(std::int32_t value);
    void AddBytes(std::uint32_t value);
    void AddBytes(float value);
    void AddBytes(std::int64_t value);
    void AddBytes(std::uint64_t value);
    void AddBytes(double value);
    bool AddString(std::string_view value);
    // Exactly `length` (0..255) bytes: the UTF-8 bytes cut at `length` or followed by zeros.
    bool AddString(std::string_view value, int length);
    // A 16-bit byte count, then the bytes; texts over 65,535 bytes are the caller's to avoid.
    bool AddString_LenInHead(std::string_view value);
    // The 16 raw digest bytes of the text.
    bool AddMD5String(std::string_view value);
    // The digest as 32 upper-case hexadecimal characters, length-prefixed.
    bool AddMD5String_LenInHead(std::string_view value);

    // ---- readers ----
    std::vector<std::uint8_t> GetBytes() const;
    std::vector<std::uint8_t> GetBytes(int startIndex, int length) const;
    std::vector<std::uint8_t> GetBytes(int length);
    std::uint8_t GetByte();
    std::int16_t GetShort();
    std::uint16_t GetUShort();
    std::int32_t GetInt();
    std::uint32_t GetUInt();
    float GetFloat();
    std::int64_t GetLong();
    std::uint64_t GetULong();
    double GetDouble();
    // The 64-bit tick count (100 ns since 0001-01-01 00:00:00).
    std::int64_t GetDateTime();
    std::string GetString();
    std::string GetString(int startIndex, int length) const;

    // ---- files and scrambling ----
    // Replaces the file atomically with bytes 0..Length-1. False (and a log line) when it fails.
    bool SaveToFile(const std::string& fileName) const;
    // Resets the cursors and takes the first min(capacity, file size) bytes of the file. False (and
    // a log line) when the file cannot be read; the buffer is then left reset and empty.
    bool LoadFromFile(const std::string& fileName);
    // Reversible scrambles of bytes 0..Length-1. The text key must not be empty (false otherwise).
    void DoMyEncrypt(std::uint32_t Key);
    bool DoMyEncrypt(std::string_view Key);

  private:
    bool Append(const std::uint8_t* bytes, int count);
    // Checks [start, start + count) against the capacity; throws std::out_of_range past it.
    void CheckRead(int start, int count) const;
    // Moves the read cursor past `count` bytes and returns where they start.
    int Advance(int count);
    template <class T>
    T ReadValue();
    template <class T>
    void WriteValue(T value);

    std::vector<std::uint8_t> buffer_;
    int m_volume = 0;
    int m_writeIndex = 0;
    int m_getIndex = 0;
    int m_getIndexOld = 0;
};
