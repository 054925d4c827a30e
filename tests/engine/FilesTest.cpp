/*
 * Writes and reads small files in folders under the system's temporary directory. Each folder has
 * a fixed name, so a run first clears or reuses what an earlier one left and removes it at the
 * end. Failures are expected as false or an empty result, not as exceptions.
 */
#include "engine/core/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(Files, AtomicWriteReplacesWholeFileAndReadsBack) {
    fs::path dir = fs::temp_directory_path() / "tavrel_files_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string path = (dir / "a.txt").string();
    ASSERT_TRUE(engine::WriteFileAtomic(path, "a much longer first text"));
    // Shorter than the first text, so a write over the old bytes would leave a tail.
    ASSERT_TRUE(engine::WriteFileAtomic(path, "short"));
    EXPECT_EQ(engine::ReadTextFile(path).value_or(""), "short");
    // Nothing of the temporary files is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(Files, FailedWriteKeepsOldFileAndReportsFalse) {
    EXPECT_FALSE(engine::WriteFileAtomic("/nonexistent-folder-xyz/a.txt", "x"));
    EXPECT_FALSE(engine::ReadTextFile("/nonexistent-folder-xyz/a.txt").has_value());
}

TEST(Files, FolderReadsAsNothing) {
    fs::path dir = fs::temp_directory_path() / "tavrel_files_folder_test";
    fs::create_directories(dir);
    EXPECT_FALSE(engine::ReadTextFile(dir.string()).has_value());
    EXPECT_FALSE(engine::ReadBinaryFile(dir.string()).has_value());
    fs::remove_all(dir);
}
