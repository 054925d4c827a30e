// The campaign's skill, weapon and hero rows as the unit rules read them, and the unit forms of the
// move searches against the cell forms on campaign map 001.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "support/BattleUnits.h"
#include "support/ScriptedRolls.h"
#include "tests/support/HeroTables.h"
#include "tests/support/SkillTables.h"
#include "units/ActorHelp.h"
#include "units/BattleMapInput.h"
#include "units/MapNodeManager.h"
#include "units/PassiveSkillManager.h"

#include "CampaignUnits.h"

namespace {

using A = ActorGroupType;
using PSM = PassiveSkillManager;

// Adds the map tables and the grid of map 001 to the hero tables of the base fixture. There is no
// TearDown here: the inherited one clears the grid, reloads the hero tables and resets the engine.
class Campaign : public CampaignUnitsTest {
  protected:
    void SetUp() override {
        // The base goes first because it resets the engine and loads the hero tables; the map and
        // its grid are then built on that state.
        CampaignUnitsTest::SetUp();
        hero_tables::Load(GameGloble::mapCells);
        hero_tables::Load(GameGloble::tbMapItems);
        DbMapData map;
        map.Init();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a grid that
        // was not built.
        ASSERT_TRUE(map.LoadFromFile(std::string(TAVREL_SOURCE_DIR) + "/assets/streaming/Data/Maps/001"));
        BuildBattleGrid(BattleMapInputFrom(map));
    }
    // Gives back bare unit data with no actor on the grid. The check is an EXPECT because gtest's
    // ASSERT macros return without a value and cannot stand in a function that returns one.
    static ActorData Hero(int id) {
        ActorData hero;
        EXPECT_TRUE(hero.Init(id, 1, A::Enemy, false));
        return hero;
    }
};

TEST_F(Campaign, AttackSkillsFireOnTheUnitsOwnAttackOnly) {
    // 先声夺人: no counter, three in ten, only when attacking.
    skill_tables::GiveSkills(GameGloble::actors, 1, {4});
    ActorData hero = Hero(1);
    {
        // Nothing is scripted, so the refusal has to follow from the attack flag without a draw.
        // The block ends this script before the next one starts.
        ScriptedRolls none;
        EXPECT_FALSE(PSM::CanUseOtherTypeSkill(hero, SkillOtherType::ActiveAttackDoNotBeBack, false, false));
    }
    ScriptedRolls rolls;
    // The bound is inclusive: a draw of 30 against a chance of 30 fires the skill, 31 does not.
    rolls.Chance(30).Chance(31);
    EXPECT_TRUE(PSM::CanUseOtherTypeSkill(hero, SkillOtherType::ActiveAttackDoNotBeBack, true, false));
    EXPECT_FALSE(PSM::CanUseOtherTypeSkill(hero, SkillOtherType::ActiveAttackDoNotBeBack, true, false));

    // 毒刃: poison on the unit's own blow, the chance its luck.
    skill_tables::GiveSkills(GameGloble::actors, 1, {10});
    ActorData poisoner = Hero(1);
    const float luck = static_cast<float>(poisoner.GetLuck());
    // The chance is read from the unit, so the test holds whatever luck the hero row gives. A draw
    // equal to the luck poisons and half a point more does not; the third call below, which is not
    // the unit's own blow, has no draw left to take.
    rolls.Chance(luck).Chance(luck + 0.5f);
    EXPECT_EQ(PSM::GetState(poisoner, SkillStateType::Enemy, true), ActorState::ZhongDu);
    EXPECT_EQ(PSM::GetState(poisoner, SkillStateType::Enemy, true), ActorState::None);
    EXPECT_EQ(PSM::GetState(poisoner, SkillStateType::Enemy, false), ActorState::None);

    const TbPassiveSkillData* sweep = PSM::GetSkillData(15);
    // The row is tested before its conditions, so a missing row ends the test here instead of
    // being dereferenced.
    ASSERT_TRUE(sweep && sweep->conditionDatas);
    EXPECT_EQ(sweep->conditionDatas->front().type, SkillConditionType::ActiveAttack);
    EXPECT_EQ(sweep->conditionDatas->front().value, 1);
    EXPECT_NE(PSM::GetSkillData(5)->describe.find("三名以上"), std::string::npos);
}

TEST_F(Campaign, RoundStartHealsCanTrigger) {
    skill_tables::GiveSkills(GameGloble::actors, 1, {7, 8});
    ActorData hero = Hero(1);
    ScriptedRolls rolls;
    rolls.Chance(100);
    // The hero holds both skills but one draw is scripted for each call, so a call has to draw
    // just for the skill of its own heal way. The highest draw, 100, still triggers this one.
    EXPECT_EQ(PSM::GetHPOffsetSum(hero, SkillChangeHPWay::BeginRound, hero.actorMaxHP, false), 10);
    rolls.Chance(static_cast<float>(hero.GetLuck()));  // 清音: luck × 1
    // The base is a plain 80 instead of the hero's maximum, so the expected 4, a twentieth of it,
    // does not depend on the hero row.
    EXPECT_EQ(PSM::GetHPOffsetSum(hero, SkillChangeHPWay::BeginRoundNearFriend, 80, false), 4);
}

TEST_F(Campaign, LineWeaponsSplashTwoCellsWithoutAnError) {
    GameActor* unit = Place(2, A::Our, {0, 0});
    // Opened ahead of the loop so that the check after it covers all four weapons.
    engine::LogCapture log;
    for (int weapon : {41, 42, 231, 232}) {
        battle_units::Arm(unit, weapon);
        EXPECT_EQ(unit->OwnActorData()->Weapon->CurWeaponAttackRange(), WeaponAttackRange::ShuLian) << weapon;
        std::vector<GamePos> cells;
        // The cells follow from the two positions passed, not from (0, 0) where the unit stands.
        // From (2, 2) to (2, 3) the line runs up Y, so the splash takes the next two cells behind
        // the target and leaves the target's own cell out.
        ActorHelp::CheckWeaponAttackRange(unit, {2, 2}, {2, 3}, cells);
        EXPECT_EQ(cells, (std::vector<GamePos>{{2, 4}, {2, 5}})) << weapon;
    }
    EXPECT_FALSE(log.Contains("范围伤害错误"));
}

TEST_F(Campaign, BanditAndFoxAreArmedAndCounter) {
    const GamePos at = MapNodeManager::NodeList().front().Pos;
    GamePos next{at.X, at.Y + 1};
    ASSERT_TRUE(MapNodeManager::CheckPointInMap(next));
    GameActor* attacker = Place(1, A::Our, at, 11);
    for (int hero : {15, 17}) {
        GameActor* unit = Place(hero, A::Enemy, next);
        const TbActorData* row = unit->OwnTbActorData();
        // Place gave the unit no weapon, so it is set up again with the default weapon of its own
        // row; a row naming a weapon that cannot be created would show up in the next check.
        ASSERT_TRUE(
            unit->InitActorInfo(hero, 1, WeaponManager::CreateWeapon(row->defWeaponId, 1), A::Enemy, false));
        ASSERT_TRUE(unit->OwnActorData()->Weapon) << hero;
        EXPECT_TRUE(ActorHelp::CanAttackBack(attacker, unit)) << hero;
        // Frees the cell, since the next hero of the loop is registered on the same one while the
        // attacker stays where it is.
        MapNodeManager::RemoveMapNodeActorInfo(unit->gameObject());
    }
}

TEST_F(Campaign, UnitSearchesEqualTheCellFormsOnMap001) {
    const std::vector<MapNode>& nodes = MapNodeManager::NodeList();
    ASSERT_GT(nodes.size(), 40u);
    // The middle of the node list is taken as the start, and the size check above rules out an
    // empty or tiny list before it is indexed.
    const GamePos start = nodes[nodes.size() / 2].Pos;
    GameActor* hero = Place(2, A::Our, start, 61);
    // Enemies and a friend on nearby cells.
    int placed = 0;
    for (const MapNode& node : nodes) {
        const int d = std::abs(node.Pos.X - start.X) + std::abs(node.Pos.Y - start.Y);
        // Units go on cells exactly two or four steps away, so the cells next to the hero stay
        // free and the search can leave the start. Counting from 0, the units 0 and 3 are friends
        // and the other four are enemies.
        if (d == 2 || d == 4) {
            Place(placed % 3 == 0 ? 6 : 7, placed % 3 == 0 ? A::Friend : A::Enemy, node.Pos, 11);
            if (++placed == 6)
                break;
        }
    }
    for (bool oneMove : {false, true}) {
        // Reloading the skills makes both passes start from the same rows before hero 2 is given
        // skill 14 or none.
        skill_tables::LoadCampaignSkills();
        skill_tables::GiveSkills(GameGloble::actors, 2, oneMove ? std::vector<int>{14} : std::vector<int>{});
        ASSERT_EQ(hero->OwnActorData()->IsAnyWayOnlyNeedOneMove(), oneMove);
        // Read again in each pass, after the skills have changed, because the cell forms below
        // take the move value as an argument.
        const int move = hero->GetMoveValue(true);
        for (bool ignore : {false, true}) {
            const auto area = MapNodeManager::GetMoveArea(hero, ignore);
            ASSERT_TRUE(area);
            EXPECT_EQ(*area,
                      MapNodeManager::GetMoveArea(start, move, hero->ArmClass(), A::Our, ignore, oneMove));
        }
        const std::vector<GamePos> range = hero->GetAttackRange();
        const auto targets = MapNodeManager::GetMoveAreaTargetList(hero, range, true);
        // The cell form is handed an area searched with the ignore flag on, so the two lists agree
        // only if the unit form searches its area the same way.
        const auto cellTargets = MapNodeManager::GetMoveAreaTargetList(
            MapNodeManager::GetMoveArea(start, move, hero->ArmClass(), A::Our, true, oneMove), range, A::Our,
            true);
        // Fatal, because the loop below indexes both lists with one counter. The check after it
        // keeps two empty lists from passing as equal.
        ASSERT_EQ(targets.size(), cellTargets.size());
        EXPECT_FALSE(targets.empty());
        for (std::size_t i = 0; i < targets.size(); ++i) {
            EXPECT_EQ(targets[i].Actor, cellTargets[i].Actor);
            EXPECT_EQ(targets[i].MovePos, cellTargets[i].MovePos);
            EXPECT_EQ(targets[i].MoveValue, cellTargets[i].MoveValue);
        }
        std::optional<std::vector<GamePos>> area;
        // The search also hands out the area it used through the optional. That area has to be the
        // one found with the ignore flag off, and the border has to be the one the cell form
        // derives from it.
        const auto border = MapNodeManager::FindMoveBorderNode(hero, area);
        ASSERT_TRUE(area);
        EXPECT_EQ(*area, MapNodeManager::GetMoveArea(start, move, hero->ArmClass(), A::Our, false, oneMove));
        EXPECT_EQ(border, MapNodeManager::FindMoveBorderNode(*area));
    }
    std::optional<std::vector<GamePos>> none;
    // Without a unit the area is nullopt, not an empty list, while the two list searches return
    // empty lists and leave the out parameter unset.
    EXPECT_EQ(MapNodeManager::GetMoveArea(nullptr, true), std::nullopt);
    EXPECT_TRUE(MapNodeManager::GetMoveAreaTargetList(nullptr, {}, true).empty());
    EXPECT_TRUE(MapNodeManager::FindMoveBorderNode(nullptr, none).empty());
    EXPECT_EQ(none, std::nullopt);
}

}  // namespace
