#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "framework/GameGloble.h"
#include "tests/support/TableRoot.h"

// The only test of this program that loads the registry. One table has an unclosed quote, one a
// broken row, one is missing: each fails alone and every other table is read.
TEST(RegistryFault, BrokenTablesFailAloneAndTheOthersLoad) {
    TableRoot root("tavrel_registry_fault");
    root.Replace("tb_weapons", "ID,名称\n1,\"未闭合的引号\n2,b\n");
    root.Replace("tb_skills", "ID,名称,状态,再动\n1,甲,0,0\n2,乙,,0\n3,丙,0,0\n");
    std::filesystem::remove(root.Table("tb_explain"));
    const std::string oldRoot = engine::Paths::ContentRoot();
    engine::Paths::SetContentRoot(root.Path().string());
    engine::LogCapture log;
    GameGloble::LoadTable();

    EXPECT_TRUE(GameGloble::weapons.Items.empty());
    EXPECT_TRUE(log.Contains(
        "Load Data Error. Table:tb_weapons Error:last field is begin with but not end with double quote"));
    EXPECT_EQ(GameGloble::skills.Items.size(), 1u);
    EXPECT_TRUE(log.Contains("Load Data Error. Table:tb_skills Line:2"));
    EXPECT_TRUE(GameGloble::explain.Items.empty());
    EXPECT_TRUE(log.Contains("LoadTable Error, TableData not exist.name:tb_explain"));
    EXPECT_EQ(log.Count("Load Data Error."), 2);

    EXPECT_NE(GameGloble::actors.Find(1), nullptr);  // read after the broken weapon table
    EXPECT_NE(GameGloble::tbLevelList.FindItemByFileName("001"), nullptr);
    EXPECT_FALSE(GameGloble::loadingNotice.Items.empty());  // read after the missing one
    EXPECT_FALSE(GameGloble::mapCells.Items.empty());
    engine::Paths::SetContentRoot(oldRoot);
}
