#include "units/ActorConfig.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

TEST(ActorConfigFile, ReadsFieldsAndRefusesWrongShapesWhole) {
    ActorConfig config;
    ASSERT_TRUE(
        config.LoadFromJson(R"({"actorLevelMax": 30, "actorGrowInfo": [{"level": 2, "min": 1, "max": 3}],
        "actorExpConfigInfo": [{"gameDifficulty": 2, "expOffset": 0.5}, {"gameDifficulty": 1}]})"));
    EXPECT_EQ(config.actorLevelMax, 30);
    EXPECT_EQ(config.actorLevelMin, 0);  // left out: stays
    ASSERT_NE(config.FindActorGrow(2), nullptr);
    EXPECT_EQ(config.FindActorGrow(2)->max, 3);
    EXPECT_FLOAT_EQ(config.FindActorExpConfigByDifficulty(GameDifficulty::Hard)->expOffset, 0.5f);
    EXPECT_FLOAT_EQ(config.FindActorExpConfigByDifficulty(GameDifficulty::Normal)->expOffset, 1.0f);
    EXPECT_EQ(config.FindActorExpConfigByDifficulty(GameDifficulty::Simple), nullptr);

    for (const char* bad : {"[1, 2]", "not json", R"({"actorLevelMax": "30", "criticalAdd": 5})",
                            R"({"criticalAdd": 5, "actorGrowInfo": [3]})",
                            R"({"criticalAdd": 5, "actorExpConfigInfo": [{"expOffset": "x"}]})"}) {
        engine::LogCapture log;
        EXPECT_FALSE(config.LoadFromJson(bad)) << bad;
        EXPECT_EQ(log.Lines().size(), 1u) << bad;
        EXPECT_EQ(config.criticalAdd, 0) << bad;
        EXPECT_EQ(config.actorLevelMax, 30) << bad;
    }
}
