// Local files: whole-file reads and atomic replacement. Every file the game writes goes through
// WriteFileAtomic, so a failed write leaves the old file intact and is reported as false.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The whole file, or nothing when it cannot be opened or read (error, when given, says why).
std::optional<std::string> ReadTextFile(const std::string& path);
std::optional<std::vector<std::uint8_t>> ReadBinaryFile(const std::string& path,
                                                        std::string* error = nullptr);
// Reads at most `capacity` bytes from the start of the file into `buffer`, so that a reader of a
// file's header never pulls in the whole file: the number of bytes read, or nothing when the file
// cannot be opened or read (error, when given, says why).
std::optional<std::size_t> ReadFileHead(const std::string& path, std::uint8_t* buffer, std::size_t capacity,
                                        std::string* error = nullptr);

// Writes a temporary file in the same folder, flushes and syncs it, then renames it over `path`.
// False (and the old file untouched) on any failure; the temporary file is removed then.
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size);
inline bool WriteFileAtomic(const std::string& path, std::string_view text) {
    return WriteFileAtomic(path, text.data(), text.size());
}

// Removes what interrupted atomic writes left in `folder`: regular files (never links) named
// "." + target + ".XXXXXX" as WriteFileAtomic names them, for targets that `ours` accepts. Answers
// how many were removed.
int RemoveStaleAtomicTemps(const std::string& folder, const std::function<bool(std::string_view)>& ours);

// For tests of write failures: while set, each atomic write asks the hook first and fails (leaving
// the old file) when it answers false.
using AtomicWriteHook = std::function<bool(const std::string& path)>;
void SetAtomicWriteHook(AtomicWriteHook hook);

}  // namespace engine
