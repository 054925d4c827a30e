// Where the save files live and how they are named. The record folder is Record/ under the user root
// (the persistent data folder); it is created whenever a path is asked for, so a deleted folder comes
// back before the next write. Static; main thread.
#pragma once

#include <string>
#include <string_view>

class GameRecordPath {
  public:
    static constexpr std::string_view gameRecordGlobalInfoFileName = "/GameRecordGlobalInfo.dat";
    static constexpr std::string_view gameRecordGlobalInfoCopyFileName = "/GameRecordGlobalInfoCopy.dat";
    static constexpr std::string_view gameRecordDataFileName = "/GameRecordData{0}.dat";
    static constexpr std::string_view gameRecordCaptureFileName = "/GameRecordCapture{0}.jpg";
    static constexpr std::string_view gameStatFileName = "/GameStat.dat";
    static constexpr std::string_view gameStatCopyFileName = "/GameStatCopy.dat";

    // The record folder, created when missing.
    static std::string GetRecordRootPath();

    static std::string GetGlobalInfoFilePath();
    static std::string GetGlobalInfoCopyFilePath();
    // index is the record number, written in decimal without leading zeros.
    static std::string GetRecordDataFilePath(int index);
    static std::string GetRecordCaptureFilePath(int index);
    static std::string GetStatFilePath();
    static std::string GetStatCopyFilePath();
};
