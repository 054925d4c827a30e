// One blow's rules on campaign heroes with plain values: the hit, block and critical draws, splash
// damage and its passive bonus, the experience of misses, blocks and harmless blows, weapon wear,
// rebound, the scripted blow, splash patterns and support heals.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/BattleUnits.h"
#include "support/GridFixture.h"
#include "support/RecordingFeedback.h"
#include "support/ScriptedRolls.h"
#include "tests/support/HeroTables.h"
#include "tests/support/SkillTables.h"
#include "units/ActorConfig.h"
#include "units/GameActor.h"
#include "units/MapNodeManager.h"

namespace {

using battle_units::Unit;
using A = ActorGroupType;
using S = ActorBeAttackedState;

// Each test starts from a reset engine, fresh campaign tables and normal difficulty. Tests here
// edit table rows in place, such as a country, a skill's damage or a weapon's heal, so TearDown
// loads the tables again.
class Blows : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Engine::Reset();
        hero_tables::LoadCampaign();
        GameGloble::gameDifficulty = GameDifficulty::Normal;
    }
    void TearDown() override {
        // The difficulty is a global that outlives the test, so it is put back for whatever runs
        // next.
        GameGloble::gameDifficulty = GameDifficulty::Simple;
        hero_tables::LoadCampaign();
        MapNodeManager::Clear();
        engine::Engine::Reset();
    }
    // A unit whose own values add nothing to hit, flee, block or critical: TE, Luck and AGI 0,
    // proficiency level 0, armed with weaponID (hit rate and critical set by the test).
    static GameActor* Plain(int heroId, A side, int weaponID, engine::Vector3 at = {}) {
        GameActor* unit = Unit(heroId, side, at);
        // A hero that may wield the weapon takes it through the normal setter, which must accept
        // it; for other pairs the test helper arms the unit instead.
        if (unit->OwnActorData()->CanUseWeapon(weaponID))
            EXPECT_TRUE(unit->SetWeaponInfo(WeaponManager::CreateWeapon(weaponID, 1)));
        else
            battle_units::Arm(unit, weaponID);
        ActorData& d = *unit->OwnActorData();
        // Zeroed after arming, so that the rates a test sets on the weapon are the rates a blow
        // ends up with.
        d.actorBaseTE = d.actorBaseLuck = d.actorBaseAGI = 0;
        WeaponProficiency& p = *d.weaponProficiency;
        for (WeaponProficiencyInfo* info :
             {&p.QieDuan, &p.TuCi, &p.DaJi, &p.GuanChuan, &p.Zhou, &p.Ji, &p.Fu, &p.Shu}) {
            // All eight proficiencies are reset, so the result does not depend on which kind of
            // weapon the caller picked.
            info->Value = 0;
            info->Level = WeaponProficiencyLevel::Level_B;
        }
        return unit;
    }
    // Makes a plain blow deal exactly the given damage by moving the target's defence by the
    // difference: if the blow would deal 20 and 7 is wanted, defence rises by 13. Weapon and stats
    // must be final before the call. The ASSERT leaves just this helper, so the test itself would
    // run on after a failure.
    static void SetDamage(GameActor* attacker, GameActor* target, int damage) {
        target->OwnActorData()->actorBaseDEF += attacker->GetAttackDamage(target, true, false) - damage;
        ASSERT_EQ(attacker->GetAttackDamage(target, true, false), damage);
    }
};

TEST_F(Blows, HitDrawsOnlyBelowCertainty) {
    GameActor* shen = Plain(1, A::Our, 11);
    GameActor* wolf = Plain(13, A::Enemy, 31);
    struct Case {
        // The rate in percent is compared with a draw below 10000, and the draw must be smaller:
        // at 50 the limit is 5000, so 4999 hits and 5000 misses. From 100 up nothing is drawn,
        // while 0 and negative rates still draw and then miss.
        int hitRate;
        int draw;  // -1: no draw
        bool hits;
    };
    for (const Case c : {Case{50, 4999, true}, Case{50, 5000, false}, Case{100, -1, true},
                         Case{150, -1, true}, Case{0, 0, false}, Case{-20, 9999, false}}) {
        SCOPED_TRACE(c.hitRate);
        shen->OwnActorData()->Weapon->SetWeaponHitRate(c.hitRate);
        ScriptedRolls rolls;
        if (c.draw >= 0)
            rolls.Int(0, 10000, c.draw);
        // The rate comes back unclamped, 150 and -20 included; it is the hit check that copes with
        // values outside 0 to 100.
        EXPECT_FLOAT_EQ(shen->GetAttackHitRate(wolf, true), static_cast<float>(c.hitRate));
        EXPECT_EQ(shen->CheckAttackHit(wolf), c.hits);
    }
    // A scene object or chest is always hit, without a draw.
    for (auto& row : GameGloble::actors.Items) {
        // The row is changed in the table after the unit was made, and the unit must still count
        // as a scene object, so its country is read from the row at the time of the blow.
        if (row->ID == 13)
            row->country = 11;
    }
    // At rate 0 an ordinary target would be missed on every draw, so the hit below can come only
    // from the target's country.
    shen->OwnActorData()->Weapon->SetWeaponHitRate(0);
    ScriptedRolls none;
    EXPECT_TRUE(shen->CheckAttackHit(wolf));
}

TEST_F(Blows, BlockIsADrawBelowTheRate) {
    GameActor* shen = Plain(1, A::Our, 11);
    GameActor* wolf = Plain(13, A::Enemy, 31);
    wolf->OwnActorData()->actorBaseTE = 25;  // (25 − 0) / 10 = 2.5
    ScriptedRolls rolls;
    // The comparison is strict: 2.0 lies under the rate of 2.5 and blocks, 2.5 equals it and does
    // not.
    rolls.Float(1, 100, 2.0f).Float(1, 100, 2.5f);
    EXPECT_TRUE(wolf->CanGeDang(*shen->OwnActorData()));
    EXPECT_FALSE(wolf->CanGeDang(*shen->OwnActorData()));
}

TEST_F(Blows, CriticalDoublesAndSplashHalvesBeforeThePassiveBonus) {
    skill_tables::LoadFixtureSkills();
    skill_tables::GiveSkills(GameGloble::actors, 1, {909});  // + 50 % of the damage × cells moved
    GameActor* shen = Plain(1, A::Our, 11);
    GameActor* wolf = Plain(13, A::Enemy, 31);
    shen->OwnActorData()->Weapon->SetWeaponHitRate(100);
    shen->OwnActorData()->Weapon->WeaponCritical = 50;
    shen->SetMoveDis(2);
    // Comes after the weapon values are set, because it measures the real damage. An odd 7 makes
    // the truncation visible when the splash halves it.
    SetDamage(shen, wolf, 7);
    // The expected numbers below are worked out with a critical factor of 2, so another configured
    // value stops the test here.
    ASSERT_EQ(ActorConfig::Instance()->criticalAdd, 2);
    struct Case {
        float offset;
        int critDraw;
        // Tells whether the attacker holds skill 909 for this case; the skill brings one more draw
        // after the critical one.
        bool bonusSkill;
        int dealt;
    };
    const Case cases[] = {
        {1.0f, 0, false, 14},    // 7 × 2
        {1.0f, 9999, false, 7},  // no critical
        {0.5f, 9999, false, 3},  // 7 × 0.5 truncated
        {0.5f, 9999, true, 5},   // 3 + 50 % of 3 × 2 cells (not of 7)
        {0.5f, 0, false, 7},     // 14 × 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dealt);
        skill_tables::GiveSkills(GameGloble::actors, 1,
                                 c.bonusSkill ? std::vector<int>{909} : std::vector<int>{});
        // Starts each case from full health, so that the loss is measured cleanly and earlier
        // blows do not add up.
        wolf->OwnActorData()->RecoverToMaxHP();
        const int hp = wolf->OwnActorData()->actorHP;
        ScriptedRolls rolls;
        // The rolls follow the order of a blow. The hit is certain at rate 100 and takes none; the
        // block draw of 50 fails against a block rate of 0; then comes the critical draw, where 0
        // succeeds against a rate of 50 and 9999 fails.
        rolls.Float(1, 100, 50.0f).Int(0, 10000, c.critDraw);
        if (c.bonusSkill)
            rolls.Chance(100.0f);
        shen->DoAttack(wolf, c.offset, true);
        EXPECT_EQ(hp - wolf->OwnActorData()->actorHP, c.dealt);
        // The share of damage used for the blow stays readable on the attacker afterwards.
        EXPECT_FLOAT_EQ(shen->attackPerOffset, c.offset);
    }
}

TEST_F(Blows, MissBlockAndHarmlessBlowGiveBothSidesOneAndOnlyTheHarmlessOneInflicts) {
    // The three ways a blow can end without damage. They differ in how far it gets: a miss stops
    // at the hit draw, a block at the block draw, and a harmless blow lands but finds too much
    // defence.
    enum Kind { Miss, Block, Harmless };
    struct Case {
        Kind kind;
        std::string effect;
        bool asleep;
        int wear;
    };
    const Case cases[] = {{Miss, "Miss:Unit13", false, 0},
                          {Block, "GeDang:Unit13", false, 1},
                          {Harmless, "WuShang:Unit13", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        RecordingFeedback feedback;
        GameActor* shen = Plain(1, A::Our, 121);  // 黄符: puts to sleep
        GameActor* wolf = Plain(13, A::Our, 31);
        shen->OwnActorData()->Weapon->SetWeaponHitRate(c.kind == Miss ? 0 : 100);
        // With 25 the block rate is 2.5 and the scripted 2.0 blocks; with 0 the same draw lets the
        // blow through.
        wolf->OwnActorData()->actorBaseTE = c.kind == Block ? 25 : 0;
        // High enough to swallow the whole blow, which makes the unblocked hit harmless.
        wolf->OwnActorData()->actorBaseDEF = 999;
        const int durability = shen->OwnActorData()->Weapon->WeaponDurability;
        const int hp = wolf->OwnActorData()->actorHP;
        // One draw per case is enough: a miss ends at the hit draw, the others skip that one at
        // rate 100 and take the block draw, and no critical draw follows a harmless blow.
        ScriptedRolls rolls;
        if (c.kind == Miss)
            rolls.Int(0, 10000, 0);
        else
            rolls.Float(1, 100, 2.0f);
        shen->DoAttack(wolf, 1.0f, true);
        EXPECT_EQ(shen->OwnActorData()->OperationAddEXP, ActorConfig::Instance()->attackMissOrNoExp);
        EXPECT_EQ(wolf->OwnActorData()->OperationAddEXP,
                  ActorConfig::Instance()->beAttackedMissOrNoDamageExp);
        EXPECT_EQ(wolf->OwnActorData()->actorHP, hp);
        EXPECT_EQ(wolf->InTargetState(ActorState::ShuiMian), c.asleep);
        // The list holds one entry whether or not the target fell asleep, so the sleep replaces an
        // entry instead of being added to it.
        EXPECT_EQ(wolf->OwnActorData()->actorStates.size(), 1u);
        EXPECT_EQ(feedback.combat.back(), c.effect);
        // A miss costs no durability, while a blocked blow wears the weapon just as a harmless one
        // does.
        EXPECT_EQ(durability - shen->OwnActorData()->Weapon->WeaponDurability, c.wear);
        // Proficiency counts every blow; weapon experience only a hit.
        EXPECT_EQ(shen->OwnActorData()->weaponProficiency->Fu.Value, 1);
        EXPECT_EQ(shen->OwnActorData()->Weapon->WeaponEXP(), c.kind == Miss ? 0 : 1);
    }
}

TEST_F(Blows, GrowthTipsOfProficiencyWeaponAndArmour) {
    RecordingFeedback feedback;
    GameActor* shen = Plain(1, A::Our, 11);
    GameActor* lu = Plain(2, A::Our, 41);
    // Proficiency, weapon and armour each stand at 99, one point short, so a single harmless blow
    // pushes all three over the edge at once.
    shen->OwnActorData()->weaponProficiency->QieDuan.Value = 99;
    shen->OwnActorData()->Weapon->SetWeaponHitRate(100);
    shen->OwnActorData()->Weapon->SetWeaponEXP(99);
    lu->OwnActorData()->Equipment = std::make_shared<EquipmentData>(1, 1, 0);
    lu->OwnActorData()->Equipment->Exp = 99;
    lu->OwnActorData()->actorBaseDEF = 999;
    ScriptedRolls rolls;
    rolls.Float(1, 100, 50.0f);
    shen->DoAttack(lu, 1.0f, true);  // harmless
    // The order matters too: the attacker's proficiency, then the attacker's weapon, then the
    // defender's armour.
    EXPECT_EQ(feedback.msgs, (std::vector<std::string>{"沈岚的武器熟练度(切)升级为新手，命中+2，暴击+1",
                                                       "沈岚的武器(青锋剑)经验值已满，可以升级",
                                                       "陆沉的防具(布巾)等级上升为2"}));
}

TEST_F(Blows, AMissWarnsAtFiveWithoutWear) {
    RecordingFeedback feedback;
    // This unit keeps its own stats and proficiency, unlike those made by Plain.
    GameActor* shen = Unit(1, A::Our);
    ASSERT_TRUE(shen->InitActorInfo(1, 1, WeaponManager::CreateWeapon(11, 1), A::Our, false));
    GameActor* wolf = Plain(13, A::Enemy, 31);
    WeaponBase& weapon = *shen->OwnActorData()->Weapon;
    // The call takes a change, not a value, so the difference to 5 is passed to land exactly on 5.
    weapon.ChangeWeaponDurability(5 - weapon.WeaponDurability);
    // Drops whatever the durability change itself may have reported. The listener is added after
    // it as well, so both lists start with the first blow.
    feedback.msgs.clear();
    std::vector<int> heard;
    shen->OnWeaponDurableChange.Add([&](int d) { heard.push_back(d); });
    // Far below zero, so that what the hero's own stats add cannot lift the rate above 0, where
    // the scripted draw of 0 would hit.
    weapon.SetWeaponHitRate(-100);
    {
        ScriptedRolls rolls;
        rolls.Int(0, 10000, 0);
        shen->DoAttack(wolf, 1.0f, true);
    }
    EXPECT_EQ(weapon.WeaponDurability, 5);
    // The miss still announces the durability, though the value has not changed, and the warning
    // comes with it.
    EXPECT_EQ(heard, (std::vector<int>{5}));
    EXPECT_EQ(feedback.msgs, (std::vector<std::string>{"沈岚的武器(青锋剑)已损坏，请尽快修复"}));
    weapon.SetWeaponHitRate(100);
    wolf->OwnActorData()->actorBaseDEF = 999;
    {
        ScriptedRolls rolls;
        rolls.Float(1, 100, 50.0f);
        shen->DoAttack(wolf, 1.0f, true);
    }
    // The harmless hit does wear the weapon, from 5 to 4, and brings a second warning.
    EXPECT_EQ(weapon.WeaponDurability, 4);
    EXPECT_EQ(heard, (std::vector<int>{5, 4}));
    EXPECT_EQ(feedback.msgs.size(), 2u);
}

TEST_F(Blows, ReboundOnlyWhenTheDefenderSurvivesAndReductionNeverHeals) {
    skill_tables::GiveSkills(GameGloble::actors, 13, {9});  // 反震: 20 % back, chance 40
    struct Case {
        int defenderHP;
        int attackerLoss;
    };
    // A fifth of 50 returns 10 to the attacker when the defender is left with 150. With 30 health
    // the defender dies of the blow and nothing comes back.
    for (const Case c : {Case{200, 10}, Case{30, 0}}) {
        SCOPED_TRACE(c.defenderHP);
        GameActor* shen = Plain(1, A::Our, 11);
        GameActor* wolf = Plain(13, A::Enemy, 31);
        // Maximum and current health are set together, so the defender starts the case at full
        // health.
        wolf->OwnActorData()->actorMaxHP = wolf->OwnActorData()->actorHP = c.defenderHP;
        const int hp = shen->OwnActorData()->actorHP;
        ScriptedRolls rolls;
        // A draw equal to the skill's chance of 40 still triggers it.
        rolls.Chance(40.0f);
        // The result tells whether the blow killed the defender: false at 200 health, true at 30.
        EXPECT_EQ(wolf->BeAttacked(S::Damaged, shen, 50), c.defenderHP <= 50);
        EXPECT_EQ(wolf->OwnActorData()->actorHP, std::max(c.defenderHP - 50, 0));
        EXPECT_EQ(hp - shen->OwnActorData()->actorHP, c.attackerLoss);
    }
    // A reduction larger than the blow: no damage and no heal.
    for (auto& row : GameGloble::passiveSkill.Items) {
        // Turns the same skill into a flat reduction of 200, far more than the blow of 10 struck
        // below.
        if (row->ID == 9)
            row->damageData = SkillDamageData{SkillDamageWayType::ReduceFromEnemy, 200};
    }
    RecordingFeedback feedback;
    GameActor* shen = Plain(1, A::Our, 11);
    GameActor* wolf = Plain(13, A::Enemy, 31);
    // Leaves room for a heal: at full health the cap would hide a reduction that had turned into
    // one.
    wolf->OwnActorData()->actorHP -= 10;
    const int hp = wolf->OwnActorData()->actorHP;
    ScriptedRolls rolls;
    rolls.Chance(40.0f);
    EXPECT_FALSE(wolf->BeAttacked(S::Damaged, shen, 10));
    EXPECT_EQ(wolf->OwnActorData()->actorHP, hp);
    // The number is still shown, as a loss of zero.
    EXPECT_EQ(feedback.numbers.back().text, "-0");
}

TEST_F(Blows, ScriptedBlowByFixedDamage) {
    struct Case {
        // The value also chooses the outcome: 0 is shown as a miss, a negative one as a block, and
        // a positive one is dealt exactly as given.
        int fixedDamage;
        std::string effect;
        int loss;
    };
    for (const Case& c : {Case{0, "Miss:Unit13", 0}, Case{-5, "GeDang:Unit13", 0}, Case{20, "", 20}}) {
        SCOPED_TRACE(c.fixedDamage);
        RecordingFeedback feedback;
        GameActor* shen = Plain(1, A::Our, 11);
        GameActor* wolf = Plain(13, A::Enemy, 31);
        const int hp = wolf->OwnActorData()->actorHP;
        // Nothing is scripted, since a scripted blow has its result fixed in advance and must not
        // draw.
        ScriptedRolls none;
        bool done = false;
        shen->Attack(wolf, c.fixedDamage, [&] { done = true; });
        // The blow plays out over engine updates and reports through the callback, so the engine
        // is run until that arrives, with a limit of 200 so that a lost callback fails the test
        // instead of hanging it. Being fatal, it also guards the checks that follow.
        ASSERT_TRUE(engine::Engine::RunUntil([&] { return done; }, 200));
        EXPECT_EQ(hp - wolf->OwnActorData()->actorHP, c.loss);
        EXPECT_EQ(feedback.combat.front(), "Attack:Unit1");
        if (c.loss > 0)
            EXPECT_EQ(feedback.numbers.back().text, "-20");
        else
            EXPECT_EQ(feedback.combat.back(), c.effect);
        EXPECT_EQ(shen->OwnActorData()->OperationAddEXP, 0);  // no experience for the attacker
        // The weapon is still at its maximum, so a scripted blow causes no wear even when it deals
        // damage.
        EXPECT_EQ(shen->OwnActorData()->Weapon->WeaponDurability,
                  shen->OwnActorData()->Weapon->WeaponDurabilityMax);
    }
}

TEST_F(Blows, SplashSparesTheTargetsEnemies) {
    gridfix::Build({".....", ".....", ".....", ".....", "....."});
    struct Case {
        int weapon;
        std::vector<GamePos> struck;  // the target's side around it that the splash reaches
    };
    // Attacker (Our) at (2, 1), target (Enemy) at (2, 2); the target's allies stand at (1, 2), (2, 3)
    // and (3, 3), an ally of the attacker at (3, 2).
    const Case cases[] = {
        {51, {{1, 2}}},                   // HengLian: (1, 2) and (3, 2)
        {211, {{1, 2}, {2, 3}}},          // ShiZi: the four neighbours
        {161, {{1, 2}, {2, 3}, {3, 3}}},  // JiuGong: the eight around
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        // Takes the units of the previous weapon off the grid but keeps the cells, which were
        // built once for all cases.
        MapNodeManager::ClearActors();
        auto place = [](int hero, A side, GamePos cell) {
            GameActor* unit = Plain(hero, side, 31, {cell.X + 0.5f, 0, cell.Y + 0.5f});
            // Unit creation alone does not put the unit on the grid; the splash finds its victims
            // by cell, so each one is registered here.
            MapNodeManager::RefreshMapNodeActorInfo(cell, unit->gameObject(), side);
            return unit;
        };
        GameActor* attacker = place(1, A::Our, {2, 1});
        battle_units::Arm(attacker, c.weapon);
        attacker->OwnActorData()->Weapon->SetWeaponHitRate(300);  // sure to hit, restrained or not
        GameActor* target = place(13, A::Enemy, {2, 2});
        // The ring mixes three of the target's allies with one ally of the attacker. The cell (3,
        // 2) lies inside all three patterns, so an untouched unit there shows that the side was
        // checked and not just the distance.
        const std::vector<std::pair<GamePos, GameActor*>> around = {{{1, 2}, place(13, A::Enemy, {1, 2})},
                                                                    {{2, 3}, place(13, A::Enemy, {2, 3})},
                                                                    {{3, 3}, place(13, A::Enemy, {3, 3})},
                                                                    {{3, 2}, place(2, A::Our, {3, 2})}};
        const std::vector<GamePos>& struck = c.struck;
        ScriptedRolls rolls;
        // Each unit struck takes one block draw and one critical draw, both failing here. The hit
        // takes none at rate 300, so the number of pairs equals the number of units struck.
        for (std::size_t i = 0; i < struck.size(); ++i)
            rolls.Float(1, 100, 50.0f).Int(0, 10000, 9999);
        attacker->CheckRangeAttack(target, true);
        for (const auto& [cell, unit] : around) {
            const bool hit = std::find(struck.begin(), struck.end(), cell) != struck.end();
            EXPECT_EQ(unit->OwnActorData()->HPIsFull(), !hit) << cell.X << "," << cell.Y;
        }
        // The splash leaves the main target alone, as it covers just the cells around it.
        EXPECT_TRUE(target->OwnActorData()->HPIsFull());
    }
}

TEST_F(Blows, ASplashStopsOnceAReboundKillsTheAttacker) {
    gridfix::Build({".....", ".....", "....."});
    skill_tables::GiveSkills(GameGloble::actors, 13, {9});  // 反震: 20 % back
    auto place = [](int hero, A side, GamePos cell) {
        GameActor* unit = Plain(hero, side, 31, {cell.X + 0.5f, 0, cell.Y + 0.5f});
        MapNodeManager::RefreshMapNodeActorInfo(cell, unit->gameObject(), side);
        return unit;
    };
    GameActor* attacker = place(1, A::Our, {2, 0});
    battle_units::Arm(attacker, 161);  // JiuGong: (1, 0), (1, 1), (1, 2), (2, 0), (2, 2), (3, 0) ...
    attacker->OwnActorData()->Weapon->SetWeaponHitRate(300);
    // A single point of health, so the first rebound is enough to kill the attacker.
    attacker->OwnActorData()->actorHP = 1;
    GameActor* target = place(13, A::Enemy, {2, 1});
    // In the pattern's order (1, 1) comes before (3, 1), so this unit is struck first and the
    // other would follow.
    GameActor* first = place(13, A::Enemy, {1, 1});
    GameActor* later = place(13, A::Enemy, {3, 1});
    ScriptedRolls rolls;
    // Enough for a single blow: no block, no critical, and a rebound that triggers at its limit of
    // 40. A second blow would find no draws.
    rolls.Float(1, 100, 50.0f).Int(0, 10000, 9999).Chance(40.0f);
    attacker->CheckRangeAttack(target, true);
    EXPECT_TRUE(attacker->ActorDieFlag());
    EXPECT_FALSE(first->OwnActorData()->HPIsFull());
    EXPECT_TRUE(later->OwnActorData()->HPIsFull());
}

TEST_F(Blows, SupportHealsFullAtANineThousandNineHundredAndNinetyNineAndRefusesNothing) {
    for (auto& row : GameGloble::weapons.Items) {
        // Raises the heal of weapon 141 in its table row before the healer is armed with it, far
        // beyond what the ally lacks.
        if (row->ID == 141)
            row->changeHPValue = 9999;
    }
    RecordingFeedback feedback;
    GameActor* healer = Plain(1, A::Our, 141);  // 回春术: heals our side
    GameActor* ally = Plain(2, A::Our, 41);
    healer->OwnActorData()->Weapon->SetWeaponHitRate(100);
    ally->OwnActorData()->actorHP -= 37;
    {
        // A heal at rate 100 needs no draw at all, neither for a block nor for a critical.
        ScriptedRolls none;
        healer->DoAttack(ally, 1.0f, true);
    }
    EXPECT_TRUE(ally->OwnActorData()->HPIsFull());
    // The number shown is the 37 points really restored, not the 9999 the weapon offers.
    EXPECT_EQ(feedback.numbers.back().text, "+37");
    EXPECT_EQ(healer->OwnActorData()->OperationAddEXP, ActorConfig::Instance()->fuZhuExp);

    engine::LogCapture log;
    // Left empty so that no answer can be told apart from a refusal.
    std::optional<bool> answer;
    // A heal of zero is refused at once: the callback has already answered false when the call
    // returns, without the engine being run, and the error is logged.
    healer->RecoverActorHPAsync(ally, 0, [&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(log.Contains("[Error]RecoverActorHP targetActor:陆沉,HPValue:0"));
}

}  // namespace
