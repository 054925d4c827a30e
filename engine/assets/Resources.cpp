/*
 * Looks for a text resource under the path as given, then with each known text extension, and
 * returns the content of the first regular file found.
 */
#include "engine/assets/Resources.h"

#include <array>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Paths.h"

namespace engine::Resources {
namespace {

// Text assets are addressed without extension; these are the kinds kept as text.
constexpr std::array<std::string_view, 6> kTextExtensions = {".csv",  ".txt",   ".xml",
                                                             ".json", ".bytes", ".lv"};

}  // namespace

std::optional<std::string> LoadText(std::string_view path) {
    namespace fs = std::filesystem;
    const std::string base = Paths::ResourcesPath() + "/" + std::string(path);
    std::error_code ec;
    if (fs::is_regular_file(base, ec))
        return ReadTextFile(base);
    // Array order decides between files sharing a base name, so .csv beats .txt. The first file
    // found settles the result, even when reading it fails.
    for (std::string_view ext : kTextExtensions) {
        std::string candidate = base + std::string(ext);
        if (fs::is_regular_file(candidate, ec))
            return ReadTextFile(candidate);
    }
    return std::nullopt;
}

}  // namespace engine::Resources
