/*
 * Holds one path and derives its parts on first request, caching each until CheckPath takes a new
 * path. File, Directory and Folder build on one another from mainPath_, the forward-slash form;
 * fullPath_ is the same path with backslashes. FileUtile adds one lazily opened stream, shared by
 * Writer and Reader, which return null before Stream is called.
 */
#include "framework/PathUtile.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Paths.h"
#include "framework/PathUtils.h"

namespace fs = std::filesystem;

PathUtile::PathUtile(std::string_view path) {
    CheckPath(path);
}

PathUtile::PathUtile(std::string_view folder, std::string_view name, std::string_view suffix) {
    CheckPath(fmt::format("{0}/{1}.{2}", folder, name, suffix));
}

void PathUtile::CheckPath(std::string_view path) {
    // Drops the cached parts first, since they would still describe the previous path.
    _assetPath.reset();
    _folder.reset();
    _name.reset();
    _suffix.reset();
    _directory.reset();
    _file.reset();
    std::string p(path);
    if (p.rfind("Assets", 0) == 0) {
        _assetPath = p;
        // relative_path strips the slash left after "Assets"; joined with a rooted path, operator/
        // would discard the content root.
        p = (fs::path(PathUtils::ContentRootAbsolute()) / fs::path(p.substr(6)).relative_path())
                .lexically_normal()
                .string();
    }
    mainPath_ = p;
    std::replace(mainPath_.begin(), mainPath_.end(), '\\', '/');
    fullPath_ = p;
    std::replace(fullPath_.begin(), fullPath_.end(), '/', '\\');
}

const std::string& PathUtile::AssetPath() {
    if (!_assetPath)
        _assetPath = PathUtils::AssetPath(std::string_view(mainPath_));
    return *_assetPath;
}

const fs::path& PathUtile::File() {
    if (!_file)
        _file = fs::path(mainPath_);
    return *_file;
}

const fs::path& PathUtile::Directory() {
    if (!_directory)
        _directory = fs::absolute(File()).lexically_normal().parent_path();
    return *_directory;
}

const std::string& PathUtile::Folder() {
    if (!_folder)
        _folder = Directory().string();
    return *_folder;
}

const std::string& PathUtile::Name() {
    if (!_name)
        _name = fs::absolute(File()).lexically_normal().string();
    return *_name;
}

const std::string& PathUtile::Suffix() {
    if (!_suffix) {
        // The extension as the path helpers count it (IsFolder): after the last dot of the last
        // segment, so ".hidden" is all extension and a trailing dot gives none.
        const std::string& path = mainPath_;
        const std::size_t slash = path.rfind('/');
        const std::size_t dot = path.rfind('.');
        const bool has =
            dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < path.size();
        _suffix = has ? path.substr(dot) : std::string();
    }
    return *_suffix;
}

std::fstream& FileUtile::Stream(std::ios::openmode mode) {
    // mode counts only when the stream is created. Close keeps the object, so a later Stream call
    // returns it closed; Dispose first to open the file again.
    if (!_Stream)
        _Stream = std::make_unique<std::fstream>(MainPath(), mode);
    return *_Stream;
}

std::ostream* FileUtile::Writer() {
    return _Stream.get();
}
std::istream* FileUtile::Reader() {
    return _Stream.get();
}

void FileUtile::Close() {
    if (_Stream)
        _Stream->close();
}

void FileUtile::Dispose() {
    _Stream.reset();
}
