// Path helpers over the content folders of engine/core/Paths.h. "Assets" stands for the content root in
// the asset paths that configuration data writes. Results that callers treat as null are std::nullopt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class PathUtils {
  public:
    static constexpr std::string_view SceneFolder = "/Scene/";
    static constexpr std::string_view UIFolder = "/UI/";
    static constexpr std::string_view AnimFolder = "/Anim/";
    static constexpr std::string_view AudioFolder = "/Audio/";
    static constexpr std::string_view TextureFolder = "/Texture/";
    static constexpr std::string_view MeshFolder = "/Mesh/";
    static constexpr std::string_view TemplateFolder = "/Template/";

    // Both are the streaming-assets folder.
    static std::string AssetFolder();
    static std::string SaveFolder();

    // True when the last segment has no extension (nothing after its last dot).
    static bool IsFolder(std::string_view path);
    // The absolute form of path + "/" + subPath; nothing when path is not a folder. With isCreateFolder
    // the folder the result names (itself without an extension, else its parent) is created.
    static std::optional<std::string> CombinePath(std::string_view path, std::string_view subPath,
                                                  bool isCreateFolder);
    // path joined with name + suffix by the platform's separator rule.
    static std::string CombineFile(std::string_view path, std::string_view name, std::string_view suffix);
    // Forward slashes, and the content root (as an absolute path) written as "Assets".
    static std::optional<std::string> AssetPath(const std::string* path);
    static std::string AssetPath(std::string_view path);

    // The content root as an absolute path without a trailing slash.
    static std::string ContentRootAbsolute();
};
