// A path object: the path as this platform writes it (MainPath, forward slashes) and as a backslash
// text (FullPath, for display only: on this platform it names another file), with file facts cached on
// first use. FileUtile adds a file stream opened on MainPath.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class PathUtile {
  public:
    explicit PathUtile(std::string_view path);
    PathUtile(std::string_view folder, std::string_view name, std::string_view suffix);
    virtual ~PathUtile() = default;

    // Forgets the cached facts and takes a new path. A path beginning with "Assets" is kept as the asset
    // path and replaced by its absolute form under the content root.
    void CheckPath(std::string_view path);

    const std::string& MainPath() const { return mainPath_; }
    const std::string& FullPath() const { return fullPath_; }

    // The remembered asset path, or MainPath with the content root written as "Assets".
    const std::string& AssetPath();
    const std::filesystem::path& File();
    // The file's folder.
    const std::filesystem::path& Directory();
    // The folder's absolute path.
    const std::string& Folder();
    // The file's absolute path (not only its name).
    const std::string& Name();
    // The extension with its dot, or empty.
    const std::string& Suffix();

  private:
    std::string mainPath_;
    std::string fullPath_;
    std::optional<std::string> _assetPath;
    std::optional<std::string> _folder;
    std::optional<std::string> _name;
    std::optional<std::string> _suffix;
    std::optional<std::filesystem::path> _directory;
    std::optional<std::filesystem::path> _file;
};

class FileUtile : public PathUtile {
  public:
    using PathUtile::PathUtile;

    // The stream, opened on MainPath with `mode` on the first call; later calls return it whatever mode
    // they pass. Check is_open() for whether the file could be opened.
    std::fstream& Stream(std::ios::openmode mode);
    // Text access to the stream; null until Stream was called.
    std::ostream* Writer();
    std::istream* Reader();
    // Closes the stream; it stays, closed, until Dispose.
    void Close();
    // Drops the stream, so that the next Stream call opens the file again.
    void Dispose();

  private:
    std::unique_ptr<std::fstream> _Stream;
};
