// PhotoGraph: the authoring tool that saves PNG snapshots of a model (a single picture, an
// animation sequence, or one picture per map item). No game scene uses it.
//
// Snapshots go into one configured output folder (OutputRoot, by default "Photo" under the
// persistent data folder); the folder and file names made from model names are reduced to one safe
// path component each, so a name can never leave that folder. Files are replaced atomically.
//
// not yet complete: capturing needs render pictures, cameras and object templates of the engine;
// the run state and the buttons come with them. What is here is the part that names and writes the
// files. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PhotoGraph {
  public:
    enum class RenderType { NONE = 0, ANIMAT = 1, MAP_ITEMS = 2 };

    float AnimTime = 1.0f;
    int FrameCount = 0;
    int FrameIndex = 0;
    float dtTime = 0.041666668f;
    RenderType renderType = RenderType::NONE;
    bool isReadering = false;
    float lastRanderTime = 0;

    // The folder every snapshot is written under; empty means "Photo" in the persistent data folder.
    static inline std::string OutputRoot;
    static std::string OutputFolder();

    // `name` reduced to one file-name component: separators, control characters and characters
    // that are not allowed in file names become '_', leading dots and blanks are dropped, the result
    // is cut to 120 bytes on a character boundary; an empty result is "_".
    static std::string SafeFileName(std::string_view name);

    // <OutputFolder>/<folder>/<name>.png, or <name>_<index>.png when index >= 0.
    static std::string SnapshotPath(std::string_view folderName, std::string_view name, int index);

    // Writes already-encoded PNG bytes to SnapshotPath, creating the folder; false with a log line
    // when it fails.
    static bool WritePng(std::string_view folderName, std::string_view name, int index,
                         const std::vector<std::uint8_t>& png);
};
