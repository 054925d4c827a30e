/*
 * Converts between absolute paths and the "Assets" form by working on the text; only CombinePath
 * changes the disk, and only by creating folders. CombinePath uses IsFolder twice, to accept its
 * base and to choose what to create, and AssetPath takes the text it replaces from
 * ContentRootAbsolute.
 */
#include "framework/PathUtils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/Paths.h"

namespace fs = std::filesystem;

std::string PathUtils::ContentRootAbsolute() {
    std::string root = fs::absolute(fs::path(engine::Paths::ContentRoot())).lexically_normal().string();
    // lexically_normal keeps a trailing slash. With the root "/data/", AssetPath would turn
    // "/data/x" into "Assetsx". A root of just "/" stays.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

std::string PathUtils::AssetFolder() {
    return engine::Paths::StreamingAssetsPath();
}
std::string PathUtils::SaveFolder() {
    return engine::Paths::StreamingAssetsPath();
}

bool PathUtils::IsFolder(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = last.rfind('.');
    // Judged by text, not by the disk: "a.b/c" and "a/b." count as folders, "a/b.png" does not.
    return dot == std::string_view::npos || dot + 1 == last.size();
}

std::optional<std::string> PathUtils::CombinePath(std::string_view path, std::string_view subPath,
                                                  bool isCreateFolder) {
    if (!IsFolder(path))
        return std::nullopt;
    std::string joined = std::string(path) + "/" + std::string(subPath);
    std::string full = fs::absolute(fs::path(joined)).lexically_normal().string();
    if (isCreateFolder) {
        fs::path folder = IsFolder(full) ? fs::path(full) : fs::path(full).parent_path();
        std::error_code ec;
        // A failure lands in ec and is not reported; the path is returned either way.
        fs::create_directories(folder, ec);
    }
    return full;
}

std::string PathUtils::CombineFile(std::string_view path, std::string_view name, std::string_view suffix) {
    return (fs::path(std::string(path)) / (std::string(name) + std::string(suffix))).string();
}

std::string PathUtils::AssetPath(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    std::string root = ContentRootAbsolute();
    if (!root.empty()) {
        // The search resumes after the six letters of "Assets", so inserted text is not scanned
        // again.
        for (std::size_t at = out.find(root); at != std::string::npos; at = out.find(root, at + 6)) {
            out.replace(at, root.size(), "Assets");
        }
    }
    return out;
}

std::optional<std::string> PathUtils::AssetPath(const std::string* path) {
    if (!path)
        return std::nullopt;
    return AssetPath(std::string_view(*path));
}
