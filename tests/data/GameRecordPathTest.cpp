/*
 * Checks the record and statistics paths against a fresh temporary user root, and that asking for
 * a path brings the deleted folder back.
 */
#include "data/GameRecordPath.h"

#include "engine/core/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(GameRecordPath, NamesUnderTheRecordFolderWhichComesBackWhenDeleted) {
    std::string tmpl = (fs::temp_directory_path() / "tavrel_path_XXXXXX").string();
    // mkdtemp writes the real name over the six X characters, so it needs the string's own
    // writable buffer; the path then takes a copy.
    fs::path user = ::mkdtemp(tmpl.data());
    engine::Paths::SetUserRoot(user.string());
    const std::string root = (user / "Record").string();
    const std::pair<std::string, std::string> cases[] = {
        {GameRecordPath::GetRecordRootPath(), root},
        {GameRecordPath::GetGlobalInfoFilePath(), root + "/GameRecordGlobalInfo.dat"},
        {GameRecordPath::GetGlobalInfoCopyFilePath(), root + "/GameRecordGlobalInfoCopy.dat"},
        {GameRecordPath::GetRecordDataFilePath(7), root + "/GameRecordData7.dat"},
        {GameRecordPath::GetRecordDataFilePath(100), root + "/GameRecordData100.dat"},
        {GameRecordPath::GetRecordCaptureFilePath(0), root + "/GameRecordCapture0.jpg"},
        {GameRecordPath::GetStatFilePath(), root + "/GameStat.dat"},
        {GameRecordPath::GetStatCopyFilePath(), root + "/GameStatCopy.dat"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);
    fs::remove_all(root);
    // The returned path is ignored: the call is made for its side effect of creating the folder.
    GameRecordPath::GetStatFilePath();
    EXPECT_TRUE(fs::is_directory(root));
    fs::remove_all(user);
}
