/*
 * Builds a snapshot's path from model names and writes the PNG bytes there. WritePng gets its path
 * from SnapshotPath, which passes folder and file name separately through SafeFileName, so a slash
 * inside either cannot add a path level.
 */
#include "framework/PhotoGraph.h"

#include <fmt/format.h>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

std::string PhotoGraph::OutputFolder() {
    return OutputRoot.empty() ? engine::Paths::PersistentDataPath() + "/Photo" : OutputRoot;
}

std::string PhotoGraph::SafeFileName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        // Unsigned, because with a signed char the bytes of non-ASCII UTF-8 text would be negative
        // and count as control characters.
        auto u = static_cast<unsigned char>(c);
        bool bad = u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                   c == '"' || c == '<' || c == '>' || c == '|';
        out.push_back(bad ? '_' : c);
    }
    // Runs after the replacement: "../x" is ".._x" by now and becomes "_x".
    std::size_t first = out.find_first_not_of(". ");
    out.erase(0, first == std::string::npos ? out.size() : first);
    constexpr std::size_t kMaxBytes = 120;
    if (out.size() > kMaxBytes) {
        std::size_t cut = kMaxBytes;
        // Steps back over UTF-8 continuation bytes: a three-byte character at bytes 119 to 121
        // moves the cut from 120 to 119 and is dropped whole.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    // Comes after the cut, which can leave a blank at the end.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out.empty() ? "_" : out;
}

std::string PhotoGraph::SnapshotPath(std::string_view folderName, std::string_view name, int index) {
    std::string file =
        index < 0 ? SafeFileName(name) + ".png" : fmt::format("{0}_{1}.png", SafeFileName(name), index);
    return OutputFolder() + "/" + SafeFileName(folderName) + "/" + file;
}

bool PhotoGraph::WritePng(std::string_view folderName, std::string_view name, int index,
                          const std::vector<std::uint8_t>& png) {
    std::string path = SnapshotPath(folderName, name, index);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec || !engine::WriteFileAtomic(path, png.data(), png.size())) {
        engine::Log::Error("PhotoGraph snapshot write failed. File:" + path);
        return false;
    }
    return true;
}
