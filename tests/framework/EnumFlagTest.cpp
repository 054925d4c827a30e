/*
 * Checks the lookups built on annotated constants and enums: text keys against bit numbers and
 * positions, sets of flags against comma-separated text, display texts, and the scans for fields
 * and types that carry an annotation. The scene tests share one EnumFlag, while the small types
 * declared in the middle bring the odd cases: repeated text, no constants, no annotation, an
 * enumerator without display text. Those types are registered at file scope, before any test runs,
 * because the lookups read the registrations and not the types themselves.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/DescEnums.h"
#include "framework/DescFlag.h"
#include "framework/EnumMultipleUtils.h"
#include "framework/SceneEnum.h"
#include "framework/TypeUtils.h"

using Strings = std::vector<std::string>;

// Each scene key has a number that is 1 shifted by its position, so "Fight" at position 4 has 16.
// An unknown key, a wrong case or empty text gives 0 both ways; as a position, 0 is also that of
// "None", so only the number tells an unknown key from a real one.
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
        // Unknown keys are left out of the way back, since position 0 would answer "None".
        if (c.num != 0) {
            EXPECT_EQ(flag.EnumKey(c.num, false), c.key);
            EXPECT_EQ(flag.EnumKey(c.index, true), c.key);
        }
    }
    // Positions run from 0 to 5, so 6 is the first one past the end. The number 3 is 1 + 2, a set
    // of two flags, and a single key is not found for it.
    EXPECT_EQ(flag.EnumKey(6, true), std::nullopt);
    EXPECT_EQ(flag.EnumKey(-1, true), std::nullopt);
    EXPECT_EQ(flag.EnumKey(3, false), std::nullopt);
    EXPECT_EQ(flag.GetEnums(), (Strings{"None", "Logo", "Start", "Hall", "Fight", "End"}));
}

TEST(EnumFlag, FlagSetsRoundTripThroughText) {
    EnumFlag& flag = SceneEnum::Flag;
    // 6 is 2 + 4, hence Logo and Start; 64 lies above the highest flag, 32; -1 has every bit set
    // and so yields all six keys.
    EXPECT_EQ(flag.EnumKeys(6), (Strings{"Logo", "Start"}));
    EXPECT_TRUE(flag.EnumKeys(64).empty());
    EXPECT_EQ(flag.EnumKeys(-1).size(), 6u);

    Strings keys{"Start", "Dock", "End"};
    // The list is changed in place: "Dock" is unknown and is removed, while Start and End add up
    // to 4 + 32 = 36.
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
    // Splitting does not trim, so " Start" keeps its blank and matches no key; only Logo's 2 is
    // counted below.
    Strings blank = flag.ToEnums("Logo, Start");
    EXPECT_EQ(blank, (Strings{"Logo", " Start"}));
    EXPECT_EQ(flag.EnumNums(&blank), 2);
    EXPECT_EQ(flag.ToEnums("Hall"), (Strings{"Hall"}));
    EXPECT_EQ(flag.ToEnums(",,"), (Strings{"", "", ""}));
}

namespace {
// A and B share the text "A" under the numbers 4 and 1, and N is not text at all. The first
// constant has to win: "A" answers 4 and therefore comes after "C" with 2. Had B won, the order
// would be A, C.
struct Doubled {
    static constexpr std::string_view A = "A";
    static constexpr std::string_view B = "A";
    static constexpr std::string_view C = "C";
    static constexpr int N = 3;
};
struct Nothing {};
struct PanelB {};
struct PanelA {};
struct Unmarked {};
enum class Untexted { A = 0, B = 1 };
}  // namespace
// PanelB is registered ahead of PanelA so that the scan's expected order, A then B, cannot be the
// order of registration.
TAVREL_REGISTER_TYPE(PanelB, "Test.PanelB", NameFlagAttribute("b"))
TAVREL_REGISTER_TYPE(PanelA, "Test.PanelA", NameFlagAttribute("a"), DescFlagAttribute("not a name flag"))
TAVREL_REGISTER_TYPE(Unmarked, "Test.Unmarked")
TAVREL_CONSTANTS(Doubled, (A, EnumConstAttribute(4)), (B, EnumConstAttribute(1)), (C, EnumConstAttribute(2)),
                 N)
TAVREL_ENUM(Untexted, "Test.Untexted", (A, DescFlagAttribute("甲")), B)

TEST(EnumFlag, RepeatedTextKeepsTheFirstConstant) {
    EnumFlag flag{std::type_identity<Doubled>{}};
    EXPECT_EQ(flag.Enums().size(), 0u);  // nothing read before the first query
    EXPECT_EQ(flag.EnumValue("A", false), 4);
    EXPECT_EQ(flag.GetEnums(), (Strings{"C", "A"}));

    // The capture starts after the flag's own queries, so the single repeated-text line counted
    // below comes from CheckValues.
    engine::LogCapture log;
    auto values = TypeUtils::CheckValues<std::string_view, Doubled>();
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->size(), 2u);
    EXPECT_EQ(log.Count("数值重复："), 1);
    EXPECT_EQ(log.Count("数值重复：Doubled string A"), 1);
    EXPECT_FALSE((TypeUtils::CheckValues<std::string_view, Nothing>().has_value()));

    EnumFlag empty{std::type_identity<Nothing>{}};
    EXPECT_EQ(empty.EnumValue("A", false), 0);
    EXPECT_TRUE(empty.GetEnums().empty());
}

TEST(TypeUtils, FieldsAndTypesCarryingAnAnnotation) {
    auto fields = TypeUtils::CheckFields<EnumConstAttribute, SceneEnum>();
    ASSERT_TRUE(fields.has_value());
    ASSERT_EQ(fields->size(), 6u);
    // The first part of a pair is the constant's name in the code, "FIGHT", not its text "Fight".
    EXPECT_EQ((*fields)[4].first, "FIGHT");
    EXPECT_EQ((*fields)[4].second.Num, 16);
    EXPECT_FALSE((TypeUtils::CheckFields<EnumConstAttribute, Nothing>().has_value()));
    std::vector<std::string> seen;
    auto types = TypeUtils::CheckTypes<NameFlagAttribute>(
        [&](const engine::reflect::TypeEntry& type, const NameFlagAttribute& a) {
            seen.push_back(std::string(type.fullName) + "=" + std::string(a.Name));
        });
    ASSERT_TRUE(types.has_value());
    EXPECT_EQ(seen, (Strings{"Test.PanelA=a", "Test.PanelB=b"}));
    // No match among the types gives an empty list, whereas asking a type without constants for
    // its fields gives no list at all.
    EXPECT_TRUE(TypeUtils::CheckTypes<EnumConstAttribute>()->empty());
}

TEST(DescFlag, DisplayTextsAndTheMissingText) {
    EXPECT_EQ(DescFlag::Get(ArmyAdviserTitle::GSWS), "国士无双");
    EXPECT_EQ(DescFlag::Get(ArmyAdviserTitle::WLFC), "卧龙凤雏");
    EXPECT_EQ(DescFlag::Get(DepotFlag::Materials), "材料");
    EXPECT_EQ(DescFlag::Get(DepotGroup::Store), "商店");
    EXPECT_EQ(DescFlag::Get(Setting_Flag::Audio), "声音");
    // 9 has no enumerator, so the message shows the number; Untexted::B below has a name but no
    // text, so there the message shows the name.
    EXPECT_EQ(DescFlag::Get(static_cast<ArmyAdviserTitle>(9)),
              "Can not found such desc for field `9` in type `ArmyAdviserTitle`");
    EXPECT_EQ(DescFlag::Get(Untexted::A), "甲");
    EXPECT_EQ(DescFlag::Get(Untexted::B), "Can not found such desc for field `B` in type `Untexted`");
}

TEST(EnumMultipleUtils, SharedBits) {
    // In bits, 110 holds 010, while 100 and 011 have nothing in common; -1 has every bit, 16 among
    // them.
    EXPECT_TRUE(EnumMultipleUtils::EnumContain(6, 2));
    EXPECT_FALSE(EnumMultipleUtils::EnumContain(4, 3));
    EXPECT_TRUE(EnumMultipleUtils::EnumContain(-1, 1 << 4));
    EXPECT_TRUE(EnumMultipleUtils::EnumContain(ArmyAdviserTitle::GSWS, ArmyAdviserTitle::MQKY));
    EXPECT_FALSE(EnumMultipleUtils::EnumContain(4, ArmyAdviserTitle::DLZC));
}
