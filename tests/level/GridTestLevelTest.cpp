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

// The grid test scene's level, a test fixture: checking clean but for its two deliberate faults (a
// unit off the map and a hero id without a row), and what the writer writes.
TEST(GridTestLevel, ChecksCleanButForItsTwoDeliberateFaults) {
    engine::Paths::SetContentRoot(TAVREL_SOURCE_DIR "/assets");
    engine::Catalog::LoadFolder(TAVREL_SOURCE_DIR "/assets/catalog");
    {
        engine::LogCapture quiet;
        GameGloble::LoadTable();
    }
    auto text = engine::ReadTextFile(TAVREL_FIXTURES_DIR "/levels/grid_test.xml");
    ASSERT_TRUE(text);
    auto level = GameLevel::LoadText(*text, "grid_test.xml");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Map, "002");
    ASSERT_TRUE(level->Init && level->Start && level->Ready && level->End);

    std::vector<std::string> errors;
    for (const auto& finding : LevelCheck::Check(*level))
        if (!finding.warning)
            errors.push_back(finding.Line());
    EXPECT_EQ(errors,
              (std::vector<std::string>{"grid_test.xml Actor Guid=6: Pos (30,5) is no cell of map 002",
                                        "grid_test.xml Actor Guid=7: hero 9999 is not in tb_actors"}));
    EXPECT_EQ(engine::xml::WriteDocument(*level), *text);
}
