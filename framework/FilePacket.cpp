/*
 * Packs a folder tree into a zip archive, unpacks an archive into a folder and reads single
 * entries into memory, all through libzip. Packing registers folders and files on an open zip_t,
 * then sets the encryption, and only zip_close writes the archive; a failure before that discards
 * the pending work. Reading goes through OpenForReading and ReadEntry, which throw, while
 * ReadArchive releases the handle as the stack unwinds. Their exceptions are caught in the calling
 * method, logged and turned into false or an empty optional.
 */
#include "framework/FilePacket.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

// Owns an archive opened for reading.
struct ReadArchive {
    zip_t* zip = nullptr;
    ~ReadArchive() {
        // zip_discard closes without writing, which suits an archive opened read-only. A copy of
        // the struct would discard the same handle twice, so keep it a plain local.
        if (zip)
            zip_discard(zip);
    }
};

void LogFailure(const std::string& operation, const std::string& path, const std::string& what) {
    engine::Log::Error("FilePacket." + operation + ": " + what);
    engine::Log::Error("  at FilePacket." + operation + "(" + path + ")");
}

zip_t* OpenForReading(const std::string& path) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!zip) {
        // With no zip_t to ask, the reason comes from the code alone. The text belongs to `error`,
        // so it is copied into `what` before zip_error_fini.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string what = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error("cannot open " + path + ": " + what);
    }
    return zip;
}

std::vector<std::uint8_t> ReadEntry(zip_t* zip, zip_uint64_t index) {
    zip_stat_t st;
    if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw std::runtime_error(std::string("cannot read entry: ") + zip_strerror(zip));
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file)
        throw std::runtime_error(std::string("cannot open entry ") + (st.name ? st.name : "") + ": " +
                                 zip_strerror(zip));
    std::vector<std::uint8_t> bytes(st.size);
    const zip_int64_t read = bytes.empty() ? 0 : zip_fread(file, bytes.data(), bytes.size());
    // The message is copied before zip_fclose frees the handle that owns it.
    std::string error = read < 0 ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (read < 0 || static_cast<zip_uint64_t>(read) != st.size)
        throw std::runtime_error(std::string("cannot read entry ") + (st.name ? st.name : "") + ": " +
                                 (error.empty() ? "short read" : error));
    return bytes;
}

bool IsLinkEntry(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        return false;
    // Archives made on Unix keep the file mode in the upper 16 bits: mode 0120777 masked with
    // S_IFMT leaves 0120000, the link type.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Why an entry name may not be unpacked, or empty when it may. Both slashes count as separators.
std::string RefusedName(const std::string& name) {
    // `name` must not be empty, since front() is called at once; UpZip skips empty names first.
    if (name.front() == '/' || name.front() == '\\')
        return "an absolute name";
    if (name.size() > 1 && name[1] == ':')
        return "a name with a drive";
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        // Whole components are compared: "a/../b" is refused, "a..b" is not.
        if (name.compare(start, end - start, "..") == 0)
            return "a parent-folder step";
        start = end + 1;
    }
    return {};
}

bool Within(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty())
            continue;
        // Comparing component by component keeps "/data/out2" from counting as within "/data/out",
        // as it would by string prefix.
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

// True when no folder between `root` and `target` (the target included) leads outside `root`.
bool StaysInside(const fs::path& root, const fs::path& relative) {
    // canonical throws when `root` does not exist, so UpZip creates the folder before the first
    // check.
    const fs::path realRoot = fs::canonical(root);
    fs::path at = root;
    for (const auto& part : relative) {
        at /= part;
        std::error_code ec;
        // symlink_status looks at the link itself, so a dangling link still counts as existing.
        // Below the first missing part nothing exists that could lead elsewhere.
        if (!fs::exists(fs::symlink_status(at, ec)))
            return true;
        if (!fs::is_symlink(fs::symlink_status(at, ec)))
            continue;
        const fs::path resolved = fs::weakly_canonical(at, ec);
        if (ec || !Within(resolved, realRoot))
            return false;
    }
    return true;
}

// A zip with no entries, which libzip would not write.
constexpr std::uint8_t kEmptyArchive[22] = {0x50, 0x4B, 0x05, 0x06};

}  // namespace

bool FilePacket::ZipDirectory(const std::string& folderToZip, const std::string& zipedFile,
                              const std::string& password, const std::string& igoneExt) {
    std::error_code ec;
    if (!fs::is_directory(folderToZip, ec))
        return false;
    int code = 0;
    zip_t* zip = zip_open(zipedFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        LogFailure("ZipDirectory", zipedFile,
                   "cannot create the archive (libzip error " + std::to_string(code) + ")");
        return false;
    }
    bool ok = ZipDirectory(folderToZip, zip, igoneExt, "");
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (ok && !password.empty()) {
        for (zip_int64_t i = 0; i < count && ok; ++i) {
            const char* name = zip_get_name(zip, i, 0);
            // Folder entries end in "/" and hold no data to encrypt.
            if (name && std::string_view(name).ends_with('/'))
                continue;
            if (zip_file_set_encryption(zip, i, ZIP_EM_AES_256, password.c_str()) != 0) {
                LogFailure("ZipDirectory", zipedFile, std::string("cannot encrypt: ") + zip_strerror(zip));
                ok = false;
            }
        }
    }
    if (!ok) {
        zip_discard(zip);
        return false;
    }
    if (zip_close(zip) != 0) {
        LogFailure("ZipDirectory", zipedFile, std::string("cannot write the archive: ") + zip_strerror(zip));
        // A failed zip_close leaves the handle open, so it still has to be discarded.
        zip_discard(zip);
        return false;
    }
    // Comes after zip_close, which leaves no file behind for an archive without entries.
    if (count == 0 && !engine::WriteFileAtomic(zipedFile, kEmptyArchive, sizeof kEmptyArchive)) {
        LogFailure("ZipDirectory", zipedFile, "cannot write the empty archive");
        return false;
    }
    return true;
}

bool FilePacket::ZipDirectory(const std::string& folderToZip, zip_t* zipStream, const std::string& igoneExt,
                              const std::string& parentFolder) {
    std::vector<fs::path> subfolders;
    try {
        std::string prefix;
        if (!parentFolder.empty()) {
            // With folder "data/art/ui" and parent "data" the prefix is "art/ui/". The top call
            // has an empty parent and so no prefix or folder entry.
            prefix = fs::path(folderToZip).lexically_relative(parentFolder).generic_string() + "/";
            if (zip_dir_add(zipStream, prefix.c_str(), ZIP_FL_ENC_UTF_8) < 0)
                throw std::runtime_error("cannot add folder " + prefix + ": " + zip_strerror(zipStream));
        }
        for (const auto& item : fs::directory_iterator(folderToZip)) {
            if (item.is_directory()) {
                subfolders.push_back(item.path());
                continue;
            }
            const std::string ext = item.path().extension().string();
            // The extension is searched as text within the list and counts only past position 0:
            // in "*.meta;*.tmp", ".meta" is found at 1 and the file is left out. An empty
            // extension is found at 0, so such a file is packed.
            const std::size_t at = igoneExt.find(ext);
            if (!igoneExt.empty() && at != std::string::npos && at > 0)
                continue;
            std::string error;
            auto bytes = engine::ReadBinaryFile(item.path().string(), &error);
            if (!bytes)
                throw std::runtime_error("cannot read " + item.path().string() + ": " + error);
            // libzip reads the data only at zip_close and releases it with free, so the contents
            // need a malloc copy that outlives `bytes`. One byte for an empty file keeps a null
            // result meaning failure.
            void* copy = std::malloc(bytes->empty() ? 1 : bytes->size());
            if (!copy)
                throw std::bad_alloc();
            std::copy(bytes->begin(), bytes->end(), static_cast<std::uint8_t*>(copy));
            zip_source_t* source = zip_source_buffer(zipStream, copy, bytes->size(), 1);
            if (!source) {
                std::free(copy);
                throw std::runtime_error(std::string("cannot buffer a file: ") + zip_strerror(zipStream));
            }
            const std::string name = prefix + item.path().filename().string();
            const zip_int64_t index =
                zip_file_add(zipStream, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // zip_file_add takes over the source only on success; on failure the source, and the
            // copy with it, is freed here.
            if (index < 0) {
                zip_source_free(source);
                throw std::runtime_error("cannot add " + name + ": " + zip_strerror(zipStream));
            }
            if (zip_set_file_compression(zipStream, index, ZIP_CM_DEFLATE, 6) != 0)
                throw std::runtime_error("cannot compress " + name + ": " + zip_strerror(zipStream));
        }
    } catch (const std::exception& e) {
        LogFailure("ZipDirectory", folderToZip, e.what());
        return false;
    }
    // The top folder is handed down unchanged, so names at every depth stay relative to it.
    // Subfolders are visited after the loop, when its directory iterator is closed.
    const std::string top = parentFolder.empty() ? folderToZip : parentFolder;
    for (const auto& sub : subfolders) {
        if (!ZipDirectory(sub.string(), zipStream, igoneExt, top))
            return false;
    }
    return true;
}

bool FilePacket::UpZip(const std::string& zipFileName, const std::string& outPath,
                       const std::string& password) {
    bool ok = true;
    try {
        ReadArchive archive{OpenForReading(zipFileName)};
        // zip_fopen_index in ReadEntry uses this password for encrypted entries.
        if (!password.empty())
            zip_set_default_password(archive.zip, password.c_str());
        fs::create_directories(outPath);
        const zip_int64_t count = zip_get_num_entries(archive.zip, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* raw = zip_get_name(archive.zip, i, ZIP_FL_ENC_GUESS);
            if (!raw || !*raw)
                continue;
            std::string name = raw;
            std::string refusal = RefusedName(name);
            if (refusal.empty() && IsLinkEntry(archive.zip, i))
                refusal = "a symbolic link";
            // `raw` belongs to the archive and stays as it was for the log. The backslashes are
            // replaced before the folder test so that a name ending in one counts as a folder too.
            std::replace(name.begin(), name.end(), '\\', '/');
            const bool folder = name.ends_with('/');
            const fs::path relative = fs::path(name).lexically_normal();
            if (refusal.empty() && !StaysInside(outPath, relative))
                refusal = "a path through a link outside the folder";
            if (!refusal.empty()) {
                LogFailure("UpZip", zipFileName, "entry " + std::string(raw) + " refused: " + refusal);
                ok = false;
                continue;
            }
            const fs::path target = fs::path(outPath) / relative;
            if (folder) {
                fs::create_directories(target);
                continue;
            }
            fs::create_directories(target.parent_path());
            const std::vector<std::uint8_t> bytes = ReadEntry(archive.zip, i);
            if (!engine::WriteFileAtomic(target.string(), bytes.data(), bytes.size()))
                throw std::runtime_error("cannot write " + target.string());
        }
    } catch (const std::exception& e) {
        // An exception ends the run, and entries already written stay in the folder, whereas a
        // refused entry only makes the final result false.
        LogFailure("UpZip", zipFileName, e.what());
        return false;
    }
    return ok;
}

std::optional<std::vector<std::uint8_t>> FilePacket::LoadBytes_InZip(const std::string& zipFileName,
                                                                     const std::string& file) {
    try {
        ReadArchive archive{OpenForReading(zipFileName)};
        const zip_int64_t index = zip_name_locate(archive.zip, file.c_str(), ZIP_FL_ENC_GUESS);
        // A missing entry gives an empty optional without a log line, while an entry of no bytes
        // gives an empty vector.
        if (index < 0)
            return std::nullopt;
        return ReadEntry(archive.zip, index);
    } catch (const std::exception& e) {
        LogFailure("LoadBytes_InZip", zipFileName, e.what());
        return std::nullopt;
    }
}

std::optional<std::string> FilePacket::LoadText_InZip(const std::string& zipFileName,
                                                      const std::string& file) {
    try {
        ReadArchive archive{OpenForReading(zipFileName)};
        const zip_int64_t index = zip_name_locate(archive.zip, file.c_str(), ZIP_FL_ENC_GUESS);
        if (index < 0)
            return std::nullopt;
        const std::vector<std::uint8_t> bytes = ReadEntry(archive.zip, index);
        // The bytes go into the string as they stand, with no conversion. Neither loader sets a
        // password, so an encrypted entry ends in the catch below.
        return std::string(bytes.begin(), bytes.end());
    } catch (const std::exception& e) {
        LogFailure("LoadText_InZip", zipFileName, e.what());
        return std::nullopt;
    }
}
