#include <gtest/gtest.h>

#include "data/GameGloble.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "framework/RunReset.h"
#include "tests/support/TableRoot.h"

// One table has an unclosed quote, some a broken row, one is missing: each fails alone, every other
// table is read, and the order of the lines is the read order (attack effects before stratagems and
// advisers).
TEST(RegistryFault, BrokenTablesFailAloneAndTheOthersLoad) {
    RunReset::ResetForNewRun();
    TableRoot root("tavrel_registry_fault");
    root.Replace("tb_weapons", "ID,名称\n1,\"未闭合的引号\n2,b\n");
    root.Replace("tb_skills", "ID,名称,状态,再动\n1,甲,0,0\n2,乙,,0\n3,丙,0,0\n");
    std::filesystem::remove(root.Table("tb_explain"));
    root.Replace("tb_army_adviser_actor", "ID\nx\n");
    root.Replace("tb_actors_attack_effect", "ID\nx\n");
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
    EXPECT_EQ(log.Count("Load Data Error."), 4);
    std::vector<std::string> order;
    for (const auto& line : log.Lines()) {
        for (const char* name :
             {"tb_weapons", "tb_skills", "tb_actors_attack_effect", "tb_army_adviser_actor", "tb_explain"}) {
            if (line.text.find(std::string("Table:") + name) != std::string::npos ||
                line.text.find(std::string("name:") + name) != std::string::npos) {
                order.push_back(name);
            }
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"tb_weapons", "tb_skills", "tb_actors_attack_effect",
                                               "tb_army_adviser_actor", "tb_explain"}));

    EXPECT_NE(GameGloble::actors.Find(1), nullptr);  // read after the broken weapon table
    EXPECT_NE(GameGloble::tbLevelList.FindItemByFileName("001"), nullptr);
    EXPECT_FALSE(GameGloble::loadingNotice.Items.empty());  // read after the missing one
    EXPECT_FALSE(GameGloble::mapCells.Items.empty());
    engine::Paths::SetContentRoot(oldRoot);
    RunReset::ResetForNewRun();
}
