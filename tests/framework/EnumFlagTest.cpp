#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/DescFlag.h"
#include "framework/EnumMultipleUtils.h"
#include "framework/SceneEnum.h"
#include "framework/TypeUtils.h"

using Strings = std::vector<std::string>;

TEST(EnumFlag, SceneKeysByKeyNumberAndPosition) {
    EnumFlag& flag = SceneEnum::Flag;
    struct Case {
        const char* key;
        int num;
        int index;
    };
    const Case cases[] = {{"None", 1, 0}, {"Logo", 2, 1}, {"Start", 4, 2}, {"Hall", 8, 3}, {"Fight", 16, 4},
                          {"End", 32, 5}, {"Dock", 0, 0}, {"fight", 0, 0}, {"", 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(flag.EnumValue(c.key, false), c.num) << c.key;
        EXPECT_EQ(flag.EnumValue(c.key, true), c.index) << c.key;
        if (c.num != 0) {
            EXPECT_EQ(flag.EnumKey(c.num, false), c.key);
            EXPECT_EQ(flag.EnumKey(c.index, true), c.key);
        }
    }
    EXPECT_EQ(flag.EnumKey(6, true), std::nullopt);
    EXPECT_EQ(flag.EnumKey(-1, true), std::nullopt);
    EXPECT_EQ(flag.EnumKey(3, false), std::nullopt);
    EXPECT_EQ(flag.GetEnums(), (Strings{"None", "Logo", "Start", "Hall", "Fight", "End"}));
}

TEST(EnumFlag, FlagSetsRoundTripThroughText) {
    EnumFlag& flag = SceneEnum::Flag;
    EXPECT_EQ(flag.EnumKeys(6), (Strings{"Logo", "Start"}));
    EXPECT_TRUE(flag.EnumKeys(64).empty());
    EXPECT_EQ(flag.EnumKeys(-1).size(), 6u);

    Strings keys{"Start", "Dock", "End"};
    EXPECT_EQ(flag.EnumNums(&keys), 36);
    EXPECT_EQ(keys, (Strings{"Start", "End"}));
    Strings unknown{"Dock", "Pier"};
    EXPECT_EQ(flag.EnumNums(&unknown), 0);
    EXPECT_TRUE(unknown.empty());
    EXPECT_EQ(flag.EnumNums(nullptr), 0);

    // Text -> keys -> bits -> keys again.
    Strings parsed = flag.ToEnums("Logo,Start");
    EXPECT_EQ(parsed, (Strings{"Logo", "Start"}));
    EXPECT_EQ(flag.EnumKeys(flag.EnumNums(&parsed)), (Strings{"Logo", "Start"}));
    Strings blank = flag.ToEnums("Logo, Start");
    EXPECT_EQ(blank, (Strings{"Logo", " Start"}));
    EXPECT_EQ(flag.EnumNums(&blank), 2);
    EXPECT_EQ(flag.ToEnums("Hall"), (Strings{"Hall"}));
    EXPECT_EQ(flag.ToEnums(",,"), (Strings{"", "", ""}));
}

namespace {
struct Doubled {
    static constexpr std::string_view A = "A";
    static constexpr std::string_view B = "A";
    static constexpr std::string_view C = "C";
    static constexpr int N = 3;
};
struct Nothing {};
enum class AdviserTitle { KYKW = 0, MQKY = 1, DLZC = 2, GSWS = 3, WLFC = 4 };
}  // namespace
TAVREL_CONSTANTS(Doubled, (A, EnumConstAttribute(4)), (B, EnumConstAttribute(1)), (C, EnumConstAttribute(2)),
                 N)
TAVREL_ENUM(AdviserTitle, "Game.ArmyAdviserTitle", (KYKW, DescFlagAttribute("可有可无")),
            (MQKY, DescFlagAttribute("勉强可用")), (DLZC, DescFlagAttribute("栋梁之材")),
            (GSWS, DescFlagAttribute("国士无双")), WLFC)

TEST(EnumFlag, RepeatedTextKeepsTheFirstConstant) {
    EnumFlag flag{std::type_identity<Doubled>{}};
    EXPECT_EQ(flag.Enums().size(), 0u);  // nothing read before the first query
    EXPECT_EQ(flag.EnumValue("A", false), 4);
    EXPECT_EQ(flag.GetEnums(), (Strings{"C", "A"}));

    engine::LogCapture log;
    auto values = TypeUtils::CheckValues<std::string_view, Doubled>();
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->size(), 2u);
    EXPECT_EQ(log.Count("数值重复："), 1);
    EXPECT_FALSE((TypeUtils::CheckValues<std::string_view, Nothing>().has_value()));

    EnumFlag empty{std::type_identity<Nothing>{}};
    EXPECT_EQ(empty.EnumValue("A", false), 0);
    EXPECT_TRUE(empty.GetEnums().empty());
}

TEST(TypeUtils, FieldsAndTypesCarryingAnAnnotation) {
    auto fields = TypeUtils::CheckFields<EnumConstAttribute, SceneEnum>();
    ASSERT_TRUE(fields.has_value());
    ASSERT_EQ(fields->size(), 6u);
    EXPECT_EQ((*fields)[4].first, "FIGHT");
    EXPECT_EQ((*fields)[4].second.Num, 16);
    EXPECT_FALSE((TypeUtils::CheckFields<EnumConstAttribute, Nothing>().has_value()));
    int seen = 0;
    auto types = TypeUtils::CheckTypes<DescFlagAttribute>([&](const auto&, const auto&) { ++seen; });
    ASSERT_TRUE(types.has_value());
    EXPECT_TRUE(types->empty());
    EXPECT_EQ(seen, 0);
}

TEST(DescFlag, DisplayTextsAndTheMissingText) {
    EXPECT_EQ(DescFlag::Get(AdviserTitle::GSWS), "国士无双");
    EXPECT_EQ(DescFlag::Get(AdviserTitle::KYKW), "可有可无");
    EXPECT_EQ(DescFlag::Get(static_cast<AdviserTitle>(9)),
              "Can not found such desc for field `9` in type `ArmyAdviserTitle`");
    EXPECT_EQ(DescFlag::Get(AdviserTitle::WLFC),
              "Can not found such desc for field `WLFC` in type `ArmyAdviserTitle`");
}

TEST(EnumMultipleUtils, SharedBits) {
    EXPECT_TRUE(EnumMultipleUtils::EnumContain(6, 2));
    EXPECT_FALSE(EnumMultipleUtils::EnumContain(4, 3));
    EXPECT_TRUE(EnumMultipleUtils::EnumContain(-1, 1 << 4));
    EXPECT_TRUE(EnumMultipleUtils::EnumContain(AdviserTitle::GSWS, AdviserTitle::MQKY));
    EXPECT_FALSE(EnumMultipleUtils::EnumContain(4, AdviserTitle::DLZC));
}
