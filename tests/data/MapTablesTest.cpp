/*
 * Checks how terrain, map item, adviser and passive skill rows are parsed, mostly where a cell
 * holds lists, ranges or bracketed groups. Each test loads a small table through TableText and
 * LoadFromString, then reads the rows back with Find. Rows that cannot be parsed are checked from
 * two sides: they are absent from Items, and the captured log names the table and the row, counted
 * from 1.
 */
#include <gtest/gtest.h>

#include "data/MapTables.h"
#include "engine/core/Log.h"
#include "tests/data/TableText.h"

TEST(MapTables, TerrainIdIsAByteAndMapItemFlagsAreAboveZero) {
    engine::LogCapture log;
    TbMapCells cells("map_cells");
    // 255 is the largest id a byte can hold, so 300 fails the second row while the first one
    // stays. The offsets are signed and keep their minus sign.
    cells.LoadFromString(TableText(13, {{{0, "255"}, {9, "-1"}, {11, "-3"}}, {{0, "300"}}}));
    ASSERT_NE(cells.Find(255), nullptr);
    EXPECT_EQ(cells.Find(255)->moveOffset1, -1);
    EXPECT_EQ(cells.Find(255)->moveOffset3, -3);
    EXPECT_EQ(cells.Items.size(), 1u);
    EXPECT_TRUE(log.Contains("Load Data Error. Table:map_cells Line:2"));

    TbMapItems items("map_items");
    items.LoadFromString(TableText(8, {{{0, "1"}, {4, "2"}, {5, "0"}, {7, "tree_a"}}}));
    // Here a flag cell of 2 counts as true, whereas the weapon table takes only 1 as true. The two
    // rules must not be merged.
    EXPECT_TRUE(items.Find(1)->CanOptimize);
    EXPECT_FALSE(items.Find(1)->HaveCollider);
    EXPECT_EQ(items.Find(1)->AssetName, "tree_a");
}

TEST(MapTables, AdviserPlotsAreIdsThenInclusiveRanges) {
    TbArmyAdviserActor advisers("tb_army_adviser_actor");
    // Column 4 lists single ids and column 5 lists ranges with both ends included, so [201,203]
    // adds 201, 202 and 203. A range with equal ends adds one id, and a reversed one such as [9,8]
    // adds none. Single ids come first in the result.
    advisers.LoadFromString(TableText(6, {{{0, "1"}, {2, "3"}, {4, "101&105"}, {5, "[201,203]"}},
                                          {{0, "2"}, {4, ""}, {5, "[10,12]&[20,20]&[9,8]"}},
                                          {{0, "3"}, {4, ""}, {5, ""}}}));
    EXPECT_EQ(advisers.Find(1)->plots, (std::vector<int>{101, 105, 201, 202, 203}));
    EXPECT_EQ(advisers.Find(1)->title, ArmyAdviserTitle::GSWS);
    EXPECT_EQ(advisers.Find(2)->plots, (std::vector<int>{10, 11, 12, 20}));
    EXPECT_TRUE(advisers.Find(3)->plots.empty());
}

TEST(MapTables, PassiveSkillColumns) {
    TbPassiveSkill skills("tb_passive_skill");
    // Columns 2 to 7 and 9 hold bracketed groups, with & between groups where a list is allowed.
    // Row 1 fills every optional part. Row 2 tries the ways to say "nothing": an empty cell, a
    // value without brackets, and a group whose first number is 0. Row 3 has brackets with nothing
    // inside.
    skills.LoadFromString(TableText(13, {
                                            {{0, "1"},
                                             {2, "[1,30]&[3,0]"},
                                             {3, "[1,35.5]"},
                                             {4, "[2,10,1]"},
                                             {5, "[1,4,5]"},
                                             {6, "[2,3]"},
                                             {7, "[1,50]"},
                                             {8, "6"},
                                             {9, "[3,1,10]&[2,2,5]"},
                                             {10, "7"},
                                             {11, "25"},
                                             {12, "说明"}},
                                            {{0, "2"},
                                             {2, ""},
                                             {3, "100"},
                                             {4, "[0,10,0]"},
                                             {5, "0"},
                                             {6, "[0,3]"},
                                             {7, ""},
                                             {8, ""},
                                             {9, ""},
                                             {10, ""},
                                             {11, ""}},
                                            {{0, "3"}, {2, "[]"}},
                                        }));
    const TbPassiveSkillData* full = skills.Find(1);
    // The ASSERT lines stop the test before an empty optional is dereferenced.
    ASSERT_TRUE(full->conditionDatas.has_value());
    ASSERT_EQ(full->conditionDatas->size(), 2u);
    EXPECT_EQ((*full->conditionDatas)[0].type, SkillConditionType::HPLess);
    EXPECT_EQ((*full->conditionDatas)[0].value, 30);
    EXPECT_EQ((*full->conditionDatas)[1].type, SkillConditionType::ActiveAttack);
    ASSERT_TRUE(full->PEData.has_value());
    EXPECT_EQ(full->PEData->type, PEType::Probability);
    EXPECT_FLOAT_EQ(full->PEData->value, 35.5f);
    EXPECT_FALSE(full->PEData->IsOneHundredPercent());
    ASSERT_TRUE(full->damageData.has_value());
    // In [2,10,1] the numbers are way, value and round type, in that order.
    EXPECT_EQ(full->damageData->wayType, SkillDamageWayType::AddToEnemy);
    EXPECT_EQ(full->damageData->value, 10);
    EXPECT_EQ(full->damageData->roundType, SkillDamageOtherEffectType::MultiplyRound);
    EXPECT_EQ(full->changeHPDatas->at(0).way, SkillChangeHPWay::Oneself);
    EXPECT_EQ(full->stateData->actorState, ActorState::ZhongDu);
    EXPECT_EQ(full->getGoldData->value, 50);
    EXPECT_EQ(full->attackRange, WeaponAttackRange::ShiZi);
    EXPECT_EQ(full->specialAttributeDatas->size(), 2u);
    EXPECT_EQ(full->otherType, SkillOtherType::ActiveAttackTwice);
    EXPECT_TRUE(full->CanSummon());

    const TbPassiveSkillData* bare = skills.Find(2);
    EXPECT_FALSE(bare->conditionDatas.has_value());
    EXPECT_FALSE(bare->PEData.has_value());  // 100 without brackets
    // The group [0,10,0] is well formed, but its leading 0 means no damage effect, so the 10 is
    // dropped. The state cell [0,3] follows the same rule.
    EXPECT_FALSE(bare->damageData.has_value());
    EXPECT_FALSE(bare->changeHPDatas.has_value());
    EXPECT_FALSE(bare->stateData.has_value());
    EXPECT_FALSE(bare->getGoldData.has_value());
    EXPECT_EQ(bare->attackRange, WeaponAttackRange::None);
    EXPECT_EQ(bare->otherType, SkillOtherType::None);
    EXPECT_FALSE(bare->CanSummon());

    ASSERT_TRUE(skills.Find(3)->conditionDatas.has_value());  // brackets present: a list, empty
    EXPECT_TRUE(skills.Find(3)->conditionDatas->empty());
}

TEST(MapTables, PassiveSkillRowsThatFail) {
    // A group that is too short fails the row, unlike the forms in row 2 above that just leave the
    // part out. Empty brackets are an error in column 4 although column 2 accepts them as an empty
    // list. Column 11 may be empty but not hold text that is no number.
    for (std::map<int, std::string> bad : std::vector<std::map<int, std::string>>{
             {{0, "1"}, {3, "[1]"}}, {{0, "1"}, {4, "[]"}}, {{0, "1"}, {2, "[1]"}}, {{0, "1"}, {11, "x"}}}) {
        // A new capture for each case keeps an earlier case's message from satisfying the check.
        engine::LogCapture log;
        TbPassiveSkill skills("tb_passive_skill");
        skills.LoadFromString(TableText(13, {bad}));
        EXPECT_TRUE(skills.Items.empty());
        EXPECT_TRUE(log.Contains("Load Data Error. Table:tb_passive_skill Line:1"));
    }
}
