/*
 * Checks how the ActorConfig singleton is filled from config/ActorConfig.json when the file is the
 * real asset, holds fields of the wrong kind, or is not a JSON object. Each test points a
 * FreshConfigAsset at a content root, then starts a LogCapture, and calls Instance() last, so that
 * the load and its messages fall inside the capture. Instance() is dereferenced in each case,
 * because a bad file is expected to cost values and log lines but still yield an object.
 */
#include "units/ActorConfig.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "support/FreshConfigAsset.h"
#include "support/TempDir.h"

TEST(ActorConfigFile, CampaignAssetLoadsThroughTheSingleton) {
    EXPECT_TRUE(engine::reflect::FieldsFillObject<ActorConfig>());
    FreshConfigAsset<ActorConfig> fresh(TAVREL_SOURCE_DIR "/assets");
    engine::LogCapture log;
    const ActorConfig& config = *ActorConfig::Instance();
    // A field of the wrong kind logs a line, as the next test shows, so an empty log means the
    // asset loaded without such a complaint.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(config.actorLevelMin, 1);
    EXPECT_EQ(config.actorLevelMax, 30);
    EXPECT_EQ(config.actorRealLevelMax, 60);
    EXPECT_EQ(config.actorBeRestrainedATKAdd, -20);
    EXPECT_EQ(config.MJXWTreasureChestATKAdd, 100);
    EXPECT_EQ(config.criticalAdd, 2);  // a factor of the damage
    EXPECT_EQ(config.actorGrowInfo.size(), 15u);
    // This asserts rather than expects because the next line dereferences the result.
    ASSERT_NE(config.FindActorGrow(7), nullptr);
    EXPECT_EQ(config.FindActorGrow(7)->GetGrowRange(), "5-8");
    EXPECT_EQ(config.armyAdviserActorGrowInfo.size(), 5u);
    ASSERT_NE(config.FindArmyAdviserActorGrow(2), nullptr);
    EXPECT_EQ(config.FindArmyAdviserActorGrow(2)->max, 3);
    ASSERT_EQ(config.actorExpConfigInfo.size(), 3u);
    EXPECT_FLOAT_EQ(config.FindActorExpConfigByDifficulty(GameDifficulty::Simple)->expOffset, 1.5f);
    EXPECT_FLOAT_EQ(config.FindActorExpConfigByDifficulty(GameDifficulty::Normal)->expOffset, 1.0f);
}

TEST(ActorConfigFile, MalformedFieldLogsAndKeepsItsDefault) {
    TempDir dir("actor_config");
    std::filesystem::create_directories(dir.path() / "config");
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("config/ActorConfig.json"),
                                        R"({"actorLevelMax": "30", "criticalAdd": 5,
        "actorGrowInfo": [{"level": 1, "min": 1, "max": 2}, {"level": 2, "min": "x"}],
        "actorExpConfigInfo": [{"gameDifficulty": "Hard", "expOffset": 0.5}, {"gameDifficulty": 1}]})"));
    FreshConfigAsset<ActorConfig> fresh(dir.path().string());
    engine::LogCapture log;
    const ActorConfig& config = *ActorConfig::Instance();
    const std::string file = dir.File("config/ActorConfig.json");
    EXPECT_TRUE(log.Contains("Config " + file + ": field actorLevelMax has a value of the wrong kind"));
    EXPECT_TRUE(
        log.Contains("Config " + file + ": field actorGrowInfo[1].min has a value of the wrong kind"));
    EXPECT_EQ(log.Lines().size(), 2u);
    // A refused number stays at 0, and one bad row empties the whole grow list, although its first
    // row was well formed.
    EXPECT_EQ(config.actorLevelMax, 0);
    EXPECT_TRUE(config.actorGrowInfo.empty());
    EXPECT_EQ(config.criticalAdd, 5);
    // The difficulty is accepted as a name or as a number: the entry with 1 is found as Normal,
    // and its missing expOffset reads 1.0.
    EXPECT_FLOAT_EQ(config.FindActorExpConfigByDifficulty(GameDifficulty::Hard)->expOffset, 0.5f);
    EXPECT_FLOAT_EQ(config.FindActorExpConfigByDifficulty(GameDifficulty::Normal)->expOffset, 1.0f);
    EXPECT_EQ(config.FindActorExpConfigByDifficulty(GameDifficulty::Simple), nullptr);
}

TEST(ActorConfigFile, UnreadableFileServesTheDefaults) {
    TempDir dir("actor_config_bad");
    std::filesystem::create_directories(dir.path() / "config");
    // The text is valid JSON but an array, so it parses and is still refused as a config.
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("config/ActorConfig.json"), "[1, 2]"));
    FreshConfigAsset<ActorConfig> fresh(dir.path().string());
    engine::LogCapture log;
    EXPECT_EQ(ActorConfig::Instance()->criticalAdd, 0);
    EXPECT_TRUE(log.Contains("not a JSON object"));
    EXPECT_TRUE(log.Contains("No instance of ActorConfig found, using default values"));
}
