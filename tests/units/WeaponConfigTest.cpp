/*
 * Loads WeaponConfig through its singleton from two asset roots: the shipped one, which must load
 * without a log line, and a temporary one with values of the wrong kind. Both tests set up
 * FreshConfigAsset and then LogCapture before they ask for the instance, so that messages from the
 * load are caught.
 */
#include "units/WeaponConfig.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "support/FreshConfigAsset.h"
#include "support/TempDir.h"

namespace {

TEST(WeaponConfigTest, ShippedAssetLoadsThroughTheSingleton) {
    EXPECT_TRUE(engine::reflect::FieldsFillObject<WeaponConfig>());
    FreshConfigAsset<WeaponConfig> fresh(TAVREL_SOURCE_DIR "/assets");
    engine::LogCapture log;
    const WeaponConfig& config = *WeaponConfig::Instance();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(config.intensifyWLPrice, 40);
    EXPECT_EQ(config.intensifyDurabilityMaxPerLevel, 10);
    EXPECT_EQ(config.EXPMax, 10);
    EXPECT_EQ(config.levelMin, 1);
    EXPECT_EQ(config.levelMax, 5);
    int zeros = 0;
    // The comparison adds 1 for a field that is 0, so a price left at 0 would raise the count to
    // 2.
    engine::reflect::ForEachField<WeaponConfig>([&](const auto& field) { zeros += field.Get(config) == 0; });
    EXPECT_EQ(zeros, 1) << "only EXPMin may be 0";  // every price and maximum is set
}

TEST(WeaponConfigTest, MalformedFieldLogsAndKeepsItsDefault) {
    TempDir dir("weapon_config");
    std::filesystem::create_directories(dir.path() / "config");
    // A number in quotes and a fraction are refused, not converted. The valid levelMax between
    // them must still arrive, so one bad field does not stop the rest.
    ASSERT_TRUE(engine::WriteFileAtomic(dir.File("config/WeaponConfig.json"),
                                        R"({"EXPMax": "80", "levelMax": 9, "levelMin": 1.5})"));
    FreshConfigAsset<WeaponConfig> fresh(dir.path().string());
    engine::LogCapture log;
    const WeaponConfig& config = *WeaponConfig::Instance();
    EXPECT_TRUE(log.Contains("field EXPMax has a value of the wrong kind, keeping its default"));
    EXPECT_TRUE(log.Contains("field levelMin has a value of the wrong kind"));
    EXPECT_FALSE(log.Contains("No instance"));
    EXPECT_EQ(config.EXPMax, 0);
    EXPECT_EQ(config.levelMin, 0);
    EXPECT_EQ(config.levelMax, 9);
}

}  // namespace
