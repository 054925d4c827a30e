/*
 * Checks how text resources are found by name below the content root, using a small folder tree
 * that the test builds in the temp directory and removes at the end.
 */
#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Paths.h"

namespace fs = std::filesystem;

TEST(Resources, LoadTextResolvesTheExtension) {
    const fs::path root = fs::temp_directory_path() / "tavrel_resources_test";
    // A tree left by a run that stopped early could hold files that change the lookups below.
    fs::remove_all(root);
    fs::create_directories(root / "resources/Table");
    engine::WriteFileAtomic((root / "resources/Table/tb_a.csv").string(), "csv");
    engine::WriteFileAtomic((root / "resources/Table/note.txt").string(), "txt");
    // The content root outlives this test, so it is saved here; the EXPECT checks let the restore
    // run even after a failed lookup.
    const std::string old = engine::Paths::ContentRoot();
    engine::Paths::SetContentRoot(root.string());
    EXPECT_EQ(engine::Resources::LoadText("Table/tb_a").value_or(""), "csv");
    EXPECT_EQ(engine::Resources::LoadText("Table/tb_a.csv").value_or(""), "csv");
    EXPECT_EQ(engine::Resources::LoadText("Table/note").value_or(""), "txt");
    EXPECT_FALSE(engine::Resources::LoadText("Table/missing").has_value());
    EXPECT_FALSE(engine::Resources::LoadText("Table").has_value());  // a folder is no resource
    engine::Paths::SetContentRoot(old);
    fs::remove_all(root);
}
