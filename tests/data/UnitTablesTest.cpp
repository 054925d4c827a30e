/*
 * Builds rows by column number with TableText, loads them into the hero, state, attack effect and
 * profession tables, and checks which field each column reaches. Columns a test leaves out hold 0,
 * so a row only spells out the cells under test. The failure cases check both that the row is
 * dropped and that the log names its table and line.
 */
#include <gtest/gtest.h>

#include "data/UnitTables.h"
#include "engine/core/Log.h"
#include "tests/data/TableText.h"

TEST(UnitTables, HeroRowFillsEveryColumnInOrder) {
    // The filled number columns hold mostly different values, such as 5 in column 30 and 3 in
    // column 31, so a reader that skips or repeats a column puts a wrong number in a field. Column
    // 19 is given as empty because leaving it out would make it 0.
    std::map<int, std::string> cells = {{0, "7"},   {1, "林"},      {2, "远山"},   {3, "101"},
                                        {12, "2"},  {14, "hero_7"}, {18, "1&2&"},  {19, ""},
                                        {20, "30"}, {30, "5"},      {31, "3"},     {42, "60"},
                                        {52, "10"}, {53, "4"},      {54, "11&12"}, {55, "-1"}};
    TbActors actors("tb_actors");
    actors.LoadFromString(TableText(56, {cells}));
    const TbActorData* hero = actors.Find(7);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->EditorName(), "林远山");
    EXPECT_EQ(hero->modelID, 101);
    EXPECT_EQ(hero->armClass, 2);
    EXPECT_EQ(hero->iconName, "hero_7");
    // The trailing & in 1&2& adds no third item.
    EXPECT_EQ(hero->canUseWeaponTypes, (std::vector<int>{1, 2}));
    EXPECT_TRUE(hero->canUseWeaponHighTypes.empty());
    EXPECT_EQ(hero->initialHP, 30);
    EXPECT_EQ(hero->initialMove, 5);
    EXPECT_EQ(hero->growHP, 3);
    EXPECT_EQ(hero->growHPPer, 60);
    EXPECT_EQ(hero->growMovePer, 10);
    EXPECT_EQ(hero->initialATR, 4);
    EXPECT_EQ(hero->passiveSkillIDs, (std::vector<int>{11, 12}));
    // The -1 in column 55, the last one, reads as None.
    EXPECT_EQ(hero->initProficiencyLevel, WeaponProficiencyLevel::None);
}

TEST(UnitTables, HeroTableOneColumnShortFails) {
    engine::LogCapture log;
    TbActors actors("tb_actors");
    // One cell fewer than the 56 of the full hero row above is enough to reject the row, even
    // though the remaining cells are valid.
    actors.LoadFromString(TableText(55, {{{0, "1"}}}));
    EXPECT_TRUE(actors.Items.empty());
    EXPECT_TRUE(log.Contains("Load Data Error. Table:tb_actors Line:1"));
}

TEST(UnitTables, StateOffsetsAttackEffectsAndProfessionNeeds) {
    TbActorState states("tb_actor_state");
    states.LoadFromString(
        TableText(13, {{{0, "3"}, {1, "中毒"}, {3, "[1,-10]"}, {4, "0"}, {5, "毒"}, {12, "每回合减血"}}}));
    const TbActorStateData* poison = states.Find(3);
    ASSERT_NE(poison, nullptr);
    // A bracketed pair fills x and y in order; the offsets left at a bare 0 read as (0,0).
    EXPECT_EQ(poison->offsetHP, (engine::Vector2Int{1, -10}));
    EXPECT_EQ(poison->offsetCE, (engine::Vector2Int{0, 0}));
    EXPECT_EQ(poison->offsetMP, (engine::Vector2Int{0, 0}));
    EXPECT_EQ(poison->dec, "每回合减血");

    TbActorsAttackEffect effects("tb_actors_attack_effect");
    // An entry is two number keys, an effect name and an optional sound name: [3,12,fx_b,snd_b] is
    // stored under 3, then 12. An empty cell is valid and gives no entries.
    effects.LoadFromString(
        TableText(8, {{{0, "1"}, {4, "0.5"}, {7, "[3,0,fx_a]&[3,12,fx_b,snd_b]&[3,12,fx_c]"}},
                      {{0, "2"}, {7, ""}},
                      {{0, "3"}, {7, "[[2,1],fx]d,s]&]&[1,0,e"}}}));
    const auto& dic = effects.Find(1)->effectDic;
    ASSERT_EQ(dic.count(3), 1u);
    EXPECT_EQ(dic.at(3).at(0).effectName, "fx_a");
    EXPECT_EQ(dic.at(3).at(0).audioName, "");
    EXPECT_EQ(dic.at(3).at(12).effectName, "fx_c");  // the later entry wins
    // The later entry replaces the earlier one whole, so snd_b does not linger beside fx_c.
    EXPECT_EQ(dic.at(3).at(12).audioName, "");
    EXPECT_FLOAT_EQ(effects.Find(1)->posOffsetY, 0.5f);
    EXPECT_TRUE(effects.Find(2)->effectDic.empty());
    // Brackets inside an entry are dropped wherever they stand; entries are ordered by key.
    const auto& odd = effects.Find(3)->effectDic;
    // The cell splits at & into three parts. Without brackets they are 2,1,fxd,s, then nothing,
    // then 1,0,e; the blank part is skipped and two first keys remain.
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd.begin()->first, 1);
    EXPECT_EQ(odd.at(1).at(0).effectName, "e");
    EXPECT_EQ(odd.at(2).at(1).effectName, "fxd");
    EXPECT_EQ(odd.at(2).at(1).audioName, "s");

    TbProfessions professions("tb_professions");
    // Both [0,0] and an empty cell mean that no item is needed, while [305,2] asks for two of item
    // 305.
    professions.LoadFromString(TableText(
        30, {{{0, "1"}, {29, "[0,0]"}}, {{0, "2"}, {29, ""}}, {{0, "3"}, {28, "5&6"}, {29, "[305,2]"}}}));
    EXPECT_FALSE(professions.Find(1)->changeProfessionNeedInfo.has_value());
    EXPECT_FALSE(professions.Find(2)->changeProfessionNeedInfo.has_value());
    ASSERT_TRUE(professions.Find(3)->changeProfessionNeedInfo.has_value());
    EXPECT_EQ(professions.Find(3)->changeProfessionNeedInfo->propID, 305);
    EXPECT_EQ(professions.Find(3)->changeProfessionNeedInfo->count, 2);
    EXPECT_EQ(professions.Find(3)->passiveSkillIDs, (std::vector<int>{5, 6}));
}

TEST(UnitTables, AttackEffectEntryWithOnePieceFailsTheRow) {
    engine::LogCapture log;
    TbActorsAttackEffect effects("tb_actors_attack_effect");
    // With its brackets gone the entry is just 3, without a second key or an effect name. Unlike
    // an empty cell, this drops the whole row.
    effects.LoadFromString(TableText(8, {{{0, "1"}, {7, "[3]"}}}));
    EXPECT_TRUE(effects.Items.empty());
    EXPECT_TRUE(log.Contains("Load Data Error. Table:tb_actors_attack_effect Line:1"));
}
