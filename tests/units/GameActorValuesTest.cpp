// Attack and defence values of battle units on campaign rows: the six attack formulas, the chest
// bonus, element and weapon restraint, terrain, hit rate and flee, with the fight values' passive
// bonuses from fixture skill rows.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/BattleUnits.h"
#include "support/GridFixture.h"
#include "support/ScriptedRolls.h"
#include "tests/support/HeroTables.h"
#include "tests/support/SkillTables.h"
#include "units/GameActor.h"
#include "units/MapNodeManager.h"

#include "CampaignUnits.h"

namespace {

using battle_units::Arm;
using battle_units::Unit;
using A = ActorGroupType;
using R = RestrainState;

class UnitValues : public CampaignUnitsTest {
  protected:
    void SetUp() override {
        CampaignUnitsTest::SetUp();
        skill_tables::LoadFixtureSkills();
    }
    static void SpecialAgainst(int weaponID, std::vector<int> professions) {
        for (auto& row : GameGloble::weapons.Items) {
            if (row->ID == weaponID)
                row->specialEffectProfessions = professions;
        }
    }
};

TEST_F(UnitValues, SixAttackFormulas) {
    // 韩烈 (profession 15) with an axe (class 3) and element Jin is the target of every case.
    skill_tables::GiveSkills(GameGloble::actors, 2, {901});  // CE +29 % when attacking
    GameActor* target = Unit(7, A::Friend);
    Arm(target, 71);
    target->OwnActorData()->CurActorATR = ActorATR::Jin;
    enum Kind { Physical, Magic, Tactic };
    struct Case {
        int hero, weapon;
        Kind kind;
        bool special;
        int weaponRestrainPer;  // 15 when the weapon class restrains the axe, else 0
    };
    const Case cases[] = {
        {2, 61, Physical, false, 15},  // spear (class 2) over axe (3)
        {2, 41, Physical, true, 15},   // 铁枪 hits professions 15 and 16 specially
        {5, 121, Magic, false, 0},     // class 4 restrains nothing
        {5, 121, Magic, true, 0},     {6, 131, Tactic, false, 0}, {6, 131, Tactic, true, 0},
    };
    for (const Case& c : cases) {
        // The magic and tactic weapons get a special profession only for their special case.
        SpecialAgainst(121, c.special ? std::vector<int>{15} : std::vector<int>{});
        SpecialAgainst(131, c.special ? std::vector<int>{15} : std::vector<int>{});
        GameActor* attacker = Unit(c.hero, A::Enemy);
        Arm(attacker, c.weapon);
        attacker->OwnActorData()->CurActorATR = ActorATR::Huo;  // Huo over Jin: +20 % of the basic value
        ASSERT_EQ(attacker->IsTargetInSpecialProfession(target), c.special);
        const ActorData& d = *attacker->OwnActorData();
        for (bool isFight : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "hero " << c.hero << " weapon " << c.weapon << " fight " << isFight);
            int b = 0;
            switch (c.kind) {
                case Physical:
                    b = isFight ? d.GetCEForFight(true) : d.GetCE();
                    break;
                case Magic:
                    b = isFight ? d.GetMPForFight(true) : d.GetMP();
                    break;
                case Tactic:
                    b = d.GetINT();
                    break;
            }
            const int l = d.GetLeadership();
            const int w = d.Weapon_CE();
            const int wr = w * c.weaponRestrainPer / 100;
            const int ar = b * 20 / 100;
            const int want = c.special ? b + l + ar + 2 * (w + wr) : b + l + w + wr + ar;
            EXPECT_EQ(attacker->GetOwnATK(target, isFight, true), want);
        }
    }
    // 铁枪 is special against the promoted cavalry (16) too, and not against a swordsman.
    GameActor* spearman = Unit(2, A::Enemy);
    Arm(spearman, 41);
    EXPECT_TRUE(spearman->IsTargetInSpecialProfession(Unit(7, A::Friend, {}, true)));
    EXPECT_FALSE(spearman->IsTargetInSpecialProfession(Unit(1, A::Friend)));
    // The fight CE takes the passive bonus; the forecast does not.
    GameActor* spear = Unit(2, A::Enemy);
    EXPECT_EQ(spear->OwnActorData()->GetCEForFight(true), spear->OwnActorData()->GetCE() + 25 * 29 / 100);
}

TEST_F(UnitValues, ChestBonusForProfession10AlsoInForecasts) {
    GameActor* chest = Unit(18, A::Enemy);
    ASSERT_EQ(chest->OwnActorData()->professionID, 18);
    GameActor* adviser = Unit(6, A::Our, {}, true);  // 唐策 promoted: profession 10
    ASSERT_EQ(adviser->OwnActorData()->professionID, 10);
    Arm(adviser, 131);
    chest->OwnActorData()->CurActorATR = ActorATR::None;
    const int tactic = adviser->GetTacticATK(chest, false, false);
    EXPECT_EQ(adviser->GetOwnATK(chest, false, false), tactic + 50);
    EXPECT_EQ(adviser->GetOwnATK(chest, true, true), adviser->GetTacticATK(chest, true, true) + 50);
    GameActor* soldier = Unit(2, A::Our);
    Arm(soldier, 61);
    EXPECT_EQ(soldier->GetOwnATK(chest, false, false), soldier->GetPhysicalATK(chest, false, false));

    // A chest has no attack kind: a line and 0, as attacker and for defence against it.
    engine::LogCapture log;
    EXPECT_EQ(chest->GetOwnATK(soldier, false, false), 0);
    EXPECT_TRUE(log.Contains("[Error]GetOwnATK attribute:0,ActorName:宝箱"));
    EXPECT_EQ(soldier->GetDEFBeAttacked(chest, false), 0);
    EXPECT_TRUE(log.Contains("[Error]GetOwnDEF attribute:0,ActorName:宝箱"));
}

TEST_F(UnitValues, AllElementPairs) {
    GameActor* a = Unit(1, A::Enemy);
    GameActor* b = Unit(1, A::Friend);
    const ActorATR order[] = {ActorATR::Jin, ActorATR::Mu, ActorATR::Shui, ActorATR::Huo, ActorATR::Tu};
    // Rows this unit, columns the other: Jin Mu Shui Huo Tu.
    const R table[5][5] = {
        {R::None, R::Restrain, R::None, R::BeRestrained, R::None},
        {R::BeRestrained, R::None, R::None, R::None, R::Restrain},
        {R::None, R::None, R::None, R::Restrain, R::BeRestrained},
        {R::Restrain, R::None, R::BeRestrained, R::None, R::None},
        {R::None, R::BeRestrained, R::Restrain, R::None, R::None},
    };
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            a->OwnActorData()->CurActorATR = order[i];
            b->OwnActorData()->CurActorATR = order[j];
            EXPECT_EQ(a->CheckActorRestrainInfo(b), table[i][j]) << i << "," << j;
        }
    }
    b->OwnActorData()->CurActorATR = ActorATR::None;
    EXPECT_EQ(a->CheckActorRestrainInfo(b), R::None);
    EXPECT_EQ(a->CheckActorRestrainInfo(nullptr), R::None);

    // Defence: the defender's restraint over the attacker adds 10 % (or -10 %) of base DEF.
    a->OwnActorData()->CurActorATR = ActorATR::Jin;
    b->OwnActorData()->CurActorATR = ActorATR::Huo;  // Huo over Jin: Jin defends at -10 %
    Arm(b, 11);
    a->OwnActorData()->actorBaseDEF = 33;
    EXPECT_EQ(a->GetDEFActorRestrain(b, 33), -3);
    EXPECT_EQ(a->GetDEFBeAttacked(b, false), a->OwnActorData()->GetPhysicalDEF(false) - 3);
}

TEST_F(UnitValues, WeaponClasses) {
    struct Case {
        int own, other;
        R want;
    };
    const Case cases[] = {
        {11, 41, R::Restrain},     {41, 71, R::Restrain},       {71, 11, R::Restrain},  // 1 > 2 > 3 > 1
        {41, 11, R::BeRestrained}, {11, 71, R::BeRestrained},   {11, 12, R::None},
        {91, 101, R::Restrain},    {151, 91, R::Restrain},                            // 11 > 12, 13 > 11
        {241, 211, R::Restrain},   {211, 241, R::BeRestrained}, {211, 231, R::None},  // 21..24 cycle
        {221, 101, R::Restrain},   {101, 221, R::BeRestrained},                       // 22 meets 12 as 11
        {121, 11, R::None},        {11, 121, R::None},          {211, 11, R::None},   // class 4; 21 vs 1
    };
    GameActor* a = Unit(1, A::Enemy);
    GameActor* b = Unit(1, A::Friend);
    for (const Case& c : cases) {
        Arm(a, c.own);
        Arm(b, c.other);
        EXPECT_EQ(a->CheckWeaponRestrainInfo(b), c.want) << c.own << " vs " << c.other;
    }
    // A unit without a weapon restrains nothing and is restrained by nothing.
    b->OwnActorData()->Weapon.reset();
    EXPECT_EQ(a->CheckWeaponRestrainInfo(b), R::None);
    EXPECT_EQ(b->CheckWeaponRestrainInfo(a), R::None);
    EXPECT_FALSE(b->IsTargetInSpecialProfession(a));
    EXPECT_EQ(b->OwnActorData()->Weapon_CE(), 0);

    // Hit rate: weapon restraint adds 10 points in the forecast.
    Arm(a, 41);
    Arm(b, 71);
    EXPECT_FLOAT_EQ(a->GetOwnHitRate(b, false), a->OwnActorData()->GetHitRate(false) + 10);
    EXPECT_FLOAT_EQ(b->GetOwnHitRate(a, false), b->OwnActorData()->GetHitRate(false) - 10);
}

TEST_F(UnitValues, TerrainFleeAndIgnoredDefence) {
    gridfix::UseRows(GameGloble::mapCells, std::vector<TbMapCellData>{[] {
                         TbMapCellData row = gridfix::Terrain(1, 0, -1, -1, -1, -1);
                         row.DEFOffset = -15;
                         row.fleeOffset = 20;
                         return row;
                     }()});
    BattleMapInput input;
    input.width = 2;
    input.height = 1;
    input.cells = {1, 0};
    BuildBattleGrid(input);

    skill_tables::GiveSkills(GameGloble::actors, 1, {915});  // AvoidRate +10 %
    GameActor* unit = Unit(1, A::Enemy, {0.5f, 0, 0.5f});
    ActorData& d = *unit->OwnActorData();
    d.actorBaseDEF = 33;
    EXPECT_EQ(unit->GetDEFMapCellOffset(33), -4);  // -4.95 toward zero
    EXPECT_EQ(unit->GetPhysicalDEF(nullptr, false), d.GetPhysicalDEF(false) - 4);
    d.actorBaseAGI = 50;
    d.actorBaseLuck = 25;
    ASSERT_FLOAT_EQ(d.GetFlee(false), 12.5f);
    EXPECT_FLOAT_EQ(unit->GetOwnFlee(false), 15.0f);
    {
        ScriptedRolls rolls;
        rolls.Chance(100);
        EXPECT_FLOAT_EQ(unit->GetOwnFlee(true), 15.0f + 1.25f);  // the bonus is on 12.5
    }
    unit->transform()->setPosition({1.5f, 0, 0.5f});  // no cell: no terrain
    EXPECT_FLOAT_EQ(unit->GetOwnFlee(false), 12.5f);
    EXPECT_EQ(unit->GetDEFMapCellOffset(33), 0);

    // An attacker whose skill ignores physical defence rolls it at every blow, never in forecasts.
    skill_tables::GiveSkills(GameGloble::actors, 2, {916});
    GameActor* attacker = Unit(2, A::Friend);
    Arm(attacker, 61);
    ScriptedRolls rolls;
    rolls.Chance(20).Chance(20.5f);
    EXPECT_EQ(unit->GetDEFBeAttacked(attacker, true), 0);
    EXPECT_EQ(unit->GetDEFBeAttacked(attacker, true), unit->GetPhysicalDEF(attacker, true));
    EXPECT_EQ(unit->GetDEFBeAttacked(attacker, false), unit->GetPhysicalDEF(attacker, false));
}

TEST(StatusOffset, PairModes) {
    struct Case {
        engine::Vector2Int pair;
        int basic, want;
    };
    for (const Case c :
         {Case{{1, 7}, 33, 7}, Case{{2, 15}, 33, 4}, Case{{2, -15}, 33, -4}, Case{{3, 5}, 33, 0}})
        EXPECT_EQ(GameActor::GetOffsetValue(c.pair, c.basic), c.want) << c.pair.x << "," << c.pair.y;
}

}  // namespace
