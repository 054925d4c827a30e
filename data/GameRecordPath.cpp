/*
 * Builds the full path of each save file by joining the record folder and a name constant. Every
 * getter goes through GetRecordRootPath, so even asking for a path to read from touches the disk.
 */
#include "data/GameRecordPath.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

std::string GameRecordPath::GetRecordRootPath() {
    std::string root = engine::Paths::PersistentDataPath() + "/Record";
    std::error_code ec;
    // The error_code overload reports a failure without throwing, and a folder that already exists
    // is no error. After a failure the path is still returned.
    std::filesystem::create_directories(root, ec);
    if (ec)
        engine::Log::Error(fmt::format("GameRecordPath: cannot create {}: {}", root, ec.message()));
    // No trailing slash: the name constants begin with "/".
    return root;
}

std::string GameRecordPath::GetGlobalInfoFilePath() {
    return GetRecordRootPath() + std::string(gameRecordGlobalInfoFileName);
}

std::string GameRecordPath::GetGlobalInfoCopyFilePath() {
    return GetRecordRootPath() + std::string(gameRecordGlobalInfoCopyFileName);
}

std::string GameRecordPath::GetRecordDataFilePath(int index) {
    // Index 3 ends the path in "/GameRecordData3.dat". fmt::runtime moves the check of the pattern
    // to run time, where a malformed one throws.
    return GetRecordRootPath() + fmt::format(fmt::runtime(gameRecordDataFileName), index);
}

std::string GameRecordPath::GetRecordCaptureFilePath(int index) {
    return GetRecordRootPath() + fmt::format(fmt::runtime(gameRecordCaptureFileName), index);
}

std::string GameRecordPath::GetStatFilePath() {
    return GetRecordRootPath() + std::string(gameStatFileName);
}

std::string GameRecordPath::GetStatCopyFilePath() {
    return GetRecordRootPath() + std::string(gameStatCopyFileName);
}
