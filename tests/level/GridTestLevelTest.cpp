#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "engine/assets/Catalog.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/serial/Xml.h"
#include "level/LevelCheck.h"

// Level 006 is the grid test scene's: outside the campaign's list, checking clean but for its two
// deliberate faults (a unit off the map and a hero id without a row), and what the writer writes.
TEST(GridTestLevel, ChecksCleanButForItsTwoDeliberateFaults) {
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    {
        engine::LogCapture quiet;
        GameGloble::LoadTable();
    }
    EXPECT_EQ(GameGloble::tbLevelList.FindItemByFileName("006"), nullptr);
    auto level = GameLevel::Load("", "006");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Map, "002");
    ASSERT_TRUE(level->Init && level->Start && level->Ready && level->End);

    std::vector<std::string> errors;
    for (const auto& finding : LevelCheck::CheckFile("006"))
        if (!finding.warning)
            errors.push_back(finding.Line());
    EXPECT_EQ(errors, (std::vector<std::string>{"006.xml Actor Guid=6: Pos (30,5) is no cell of map 002",
                                                "006.xml Actor Guid=7: hero 9999 is not in tb_actors"}));

    auto shipped = engine::ReadTextFile(GameGloble::LevelPath() + "006.xml");
    ASSERT_TRUE(shipped);
    EXPECT_EQ(engine::xml::WriteDocument(*level), *shipped);
}
