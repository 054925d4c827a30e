/*
 * Reads files whole or in part, and replaces files so that the target name holds either the old
 * contents or the complete new ones. The binary readers share OpenToRead and CloseAfterRead, which
 * supply the reason for a failure. WriteFileAtomic fills a temporary file beside the target and
 * renames it over the target. An interrupted write can leave such a file behind, and
 * RemoveStaleAtomicTemps finds it by the same name pattern.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

template <class Container>
std::optional<Container> ReadAll(const std::string& path) {
    // Binary mode keeps the bytes as they are. An empty file gives an empty container, not
    // nullopt.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // A folder opens but throws on the first read.
    try {
        Container out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            return std::nullopt;
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool WriteAll(int fd, const char* p, std::size_t size) {
    while (size > 0) {
        // write may take fewer bytes than asked: if 4 of 10 go out, the next round starts 4 bytes
        // further with 6 left. A call interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A plain file opened for reading; null, with the reason in error, for a folder or a file that does
// not open.
std::FILE* OpenToRead(const std::string& path, std::string* error) {
    std::error_code ec;
    const char* why;
    // On Linux fopen can open a folder for reading and only the read fails, so folders are ruled
    // out first.
    if (std::filesystem::is_directory(path, ec)) {
        why = "is a folder";
    } else if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        return f;
    } else {
        why = std::strerror(errno);
    }
    if (error)
        *error = why;
    return nullptr;
}

// Closes a file that was read; false, with the reason in error, when a read failed.
bool CloseAfterRead(std::FILE* f, std::string* error) {
    // errno is saved before fclose, which may overwrite it.
    const int readError = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (readError && error)
        *error = std::strerror(readError);
    return readError == 0;
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path) {
    return ReadAll<std::string>(path);
}

std::optional<std::vector<std::uint8_t>> ReadBinaryFile(const std::string& path, std::string* error) {
    std::FILE* f = OpenToRead(path, error);
    if (!f)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t n;
    // fread gives 0 both at the end and on an error; CloseAfterRead tells the two apart, so a
    // partly read file is not returned as whole.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    if (!CloseAfterRead(f, error))
        return std::nullopt;
    return bytes;
}

std::optional<std::size_t> ReadFileHead(const std::string& path, std::uint8_t* buffer, std::size_t capacity,
                                        std::string* error) {
    std::FILE* f = OpenToRead(path, error);
    if (!f)
        return std::nullopt;
    // A file shorter than capacity gives its own length, which is not an error. With capacity 0
    // the file is still opened, so a missing one is reported.
    const std::size_t n = capacity > 0 ? std::fread(buffer, 1, capacity, f) : 0;
    if (!CloseAfterRead(f, error))
        return std::nullopt;
    return n;
}

namespace {

// Holds the one hook for the process. It starts empty, which lets writes go ahead.
AtomicWriteHook& WriteHook() {
    static AtomicWriteHook hook;
    return hook;
}

// Matches what mkstemp puts in place of the six X characters: letters and digits.
bool IsTempSuffix(std::string_view suffix) {
    if (suffix.size() != 6)
        return false;
    for (char c : suffix)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace

void SetAtomicWriteHook(AtomicWriteHook hook) {
    WriteHook() = std::move(hook);
}

int RemoveStaleAtomicTemps(const std::string& folder, const std::function<bool(std::string_view)>& ours) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    // The error code overloads end the loop instead of throwing, so an unreadable folder gives 0
    // and a later failure gives the count so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "." + target + "." + six characters, with a target of at least one character.
        if (name.size() < 9 || name[0] != '.' || name[name.size() - 7] != '.')
            continue;
        if (!IsTempSuffix(std::string_view(name).substr(name.size() - 6)))
            continue;
        // Cuts the target name out for the caller to judge: ".save.json.a1B2c3" has 17 characters,
        // so 9 are taken from index 1, giving "save.json".
        if (!ours(std::string_view(name).substr(1, name.size() - 8)))
            continue;
        std::error_code statError;
        // symlink_status does not follow links, so a link with a matching name is left alone, as
        // is a folder.
        if (!fs::is_regular_file(it->symlink_status(statError)) || statError)
            continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError))
            ++removed;
    }
    return removed;
}

bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size) {
    namespace fs = std::filesystem;
    // A hook that returns false fails the write before any file is made.
    if (WriteHook() && !WriteHook()(path))
        return false;
    fs::path target(path);
    // The temporary file must share the target's folder, because rename cannot move a file across
    // file systems.
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmpl = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    // The data is flushed before the rename; otherwise a crash could leave the target name on
    // incomplete contents.
    bool ok = WriteAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even after a failed write.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmpl.c_str(), path.c_str()) == 0;
    // On failure the target keeps its old contents and only the temporary file is removed.
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // A failure to sync the folder does not change the result, since the new file is already in
    // place.
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return true;
}

}  // namespace engine
