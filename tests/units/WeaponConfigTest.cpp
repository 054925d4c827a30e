#include "units/WeaponConfig.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {

TEST(WeaponConfigTest, ShippedAssetGivesUsableRanges) {
    std::optional<std::string> text =
        engine::ReadTextFile(std::string(TAVREL_SOURCE_DIR) + "/assets/config/WeaponConfig.json");
    ASSERT_TRUE(text);
    WeaponConfig config;
    engine::LogCapture log;
    ASSERT_TRUE(config.LoadFromJson(*text));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_LT(config.EXPMin, config.EXPMax);
    EXPECT_GE(config.levelMin, 1);
    EXPECT_LT(config.levelMin, config.levelMax);
    int zeros = 0;
    engine::reflect::ForEachField<WeaponConfig>([&](const auto& field) { zeros += field.Get(config) == 0; });
    EXPECT_EQ(zeros, 1) << "only EXPMin may be 0";  // every price and maximum is set
}

TEST(WeaponConfigTest, BadTextLeavesTheValuesAlone) {
    struct Case {
        const char* text;
        bool ok;
        int wantEXPMax, wantLevelMax;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"EXPMax": 80})", true, 80, 4, nullptr},  // absent fields keep their values
        {R"({"EXPMax": "80", "levelMax": 9})", false, 100, 4, "EXPMax is not an integer"},
        {"[1, 2]", false, 100, 4, "not a JSON object"},
        {"{\"EXPMax\": 8", false, 100, 4, "not a JSON object"},
    };
    for (const Case& c : cases) {
        WeaponConfig config;
        config.EXPMax = 100;
        config.levelMax = 4;
        engine::LogCapture log;
        EXPECT_EQ(config.LoadFromJson(c.text), c.ok) << c.text;
        EXPECT_EQ(config.EXPMax, c.wantEXPMax) << c.text;
        EXPECT_EQ(config.levelMax, c.wantLevelMax) << c.text;
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.text;
        }
    }
}

}  // namespace
