/*
 * Exercises the hero record ActorData against the fixture tables: growth and promotion, hit
 * points, display and fight values, equipment, medicine, summon links and reset. The fixture loads
 * the tables and scripts the growth rolls before each test and undoes both afterwards, because
 * they are shared and some tests alter them. Heroes are built through Init, and many tests then
 * write public fields directly to reach an edge case. Tests that check the bag or the owned heroes
 * first install a new record manager with its own record data, while several others take the enemy
 * side to keep the bag out of play.
 */
#include "units/ActorData.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "data/GameRecordManager.h"
#include "engine/core/Log.h"
#include "support/RecordManagers.h"
#include "tests/support/HeroTables.h"
#include "tests/support/ScriptedRolls.h"
#include "tests/support/SkillTables.h"
#include "units/ActorConfig.h"
#include "units/WeaponManager.h"

namespace {

using hero_tables::Draw;

class HeroTest : public ::testing::Test {
  protected:
    // Growth draws its lowest values unless a test scripts otherwise, so a given hero and level
    // produce the same attributes on each run.
    void SetUp() override {
        hero_tables::LoadCampaign();
        hero_tables::Script(Draw::Min);
    }
    // Some tests give skills to the shared hero rows, so the tables are loaded again as well as
    // the rolls released.
    void TearDown() override {
        hero_tables::Unscript();
        hero_tables::LoadCampaign();
    }
    static std::shared_ptr<ActorData> Hero(int id, int level, bool high = false,
                                           ActorGroupType side = ActorGroupType::Our) {
        auto hero = std::make_shared<ActorData>();
        // A failed Init is reported, but the hero is still returned, so the calling test carries
        // on with an unfilled record.
        EXPECT_TRUE(hero->Init(id, level, side, high));
        return hero;
    }
    // HP, CE, MP, INT, AGI, TE, Luck, DEF, Spirit, Leadership, Move.
    static std::array<int, 11> Bases(const ActorData& a) {
        return {a.actorMaxHP,      a.actorBaseCE,         a.actorBaseMP,   a.actorBaseINT,
                a.actorBaseAGI,    a.actorBaseTE,         a.actorBaseLuck, a.actorBaseDEF,
                a.actorBaseSpirit, a.actorBaseLeadership, a.actorBaseMove};
    }
};

TEST_F(HeroTest, NewRecordDefaultsAndInitAtLevelZero) {
    ActorData fresh;
    EXPECT_EQ(fresh.actorLevel, 1);
    EXPECT_EQ(fresh.actorRealLevel, 1);
    EXPECT_TRUE(fresh.actorName.empty());
    EXPECT_TRUE(fresh.actorStates.empty());
    EXPECT_TRUE(fresh.weaponProficiency);
    EXPECT_FALSE(fresh.Weapon || fresh.Equipment);

    // Level 0 is raised to 1. Init also adds the state ZhengChang, where a newly made record has
    // no state at all.
    auto hero = Hero(1, 0);
    EXPECT_EQ(hero->actorLevel, 1);
    EXPECT_EQ(hero->actorName, "沈岚");
    EXPECT_EQ(hero->professionID, 1);
    EXPECT_EQ(hero->actorOPType, ActorOPType::Waiting);
    EXPECT_TRUE(hero->InitFlag);
    ASSERT_EQ(hero->actorStates.size(), 1u);
    EXPECT_TRUE(hero->actorStates.contains(ActorState::ZhengChang));
    ASSERT_NE(GameGloble::GetActorStateData(ActorState::XingFen), nullptr);
    EXPECT_EQ(GameGloble::GetActorStateData(ActorState::XingFen)->roundCount, 2);
    EXPECT_EQ(GameGloble::GetActorStateData(ActorState::None), nullptr);
    EXPECT_EQ(hero->actorHP, hero->actorMaxHP);

    engine::LogCapture log;
    ActorData missing;
    // An id without a row makes Init return false, leaves InitFlag unset and names the id in the
    // first line it logs.
    EXPECT_FALSE(missing.Init(999, 3, ActorGroupType::Our, false));
    EXPECT_FALSE(missing.InitFlag);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().front().text, "找不到角色(999)的数据。");
}

// 沈岚 (hero 1, 剑士): initial 120 24 12 18 22 20 18 18 14 20 5; grow levels 12 3 1 2 3 2 2 2 1 2 0,
// whose rows give 10..13, 2..3, 1..1, 1..2, 2..3 and 0; every chance above 0 (rolls succeed here).
// 剑士 maxima: 320 90 40 60 80 80 70 70 50 60 6.
TEST_F(HeroTest, GrowthToALevelMatchesTheTables) {
    struct Case {
        int level;
        Draw draw;
        std::array<int, 11> want;
    };
    // Level 5 means four level-ups: HP is 120 + 4 x 10 = 160 with the lowest draws and 120 + 4 x
    // 13 = 172 with the highest. At level 30, 120 + 29 x 13 would be 497 and is cut to 320, while
    // TE reaches 20 + 29 x 2 = 78 and stays under its 80. Move has a growth of 0 and keeps its 5.
    const Case cases[] = {
        {1, Draw::Max, {120, 24, 12, 18, 22, 20, 18, 18, 14, 20, 5}},
        {5, Draw::Min, {160, 32, 16, 22, 30, 24, 22, 22, 18, 24, 5}},
        {5, Draw::Max, {172, 36, 16, 26, 34, 28, 26, 26, 18, 28, 5}},
        // Every attribute but TE and Spirit stops at its maximum.
        {30, Draw::Max, {320, 90, 40, 60, 80, 78, 70, 70, 43, 60, 5}},
    };
    for (const Case& c : cases) {
        // The draw is scripted before the hero is made, because Init itself rolls the growth up to
        // the requested level.
        hero_tables::Script(c.draw);
        auto hero = Hero(1, c.level);
        EXPECT_EQ(Bases(*hero), c.want) << "level " << c.level;
        EXPECT_EQ(hero->actorHP, hero->actorMaxHP);
    }
}

TEST_F(HeroTest, LevelUpRollsStopAtTheMaximumAndFailedChances) {
    auto hero = Hero(1, 1);
    hero->actorBaseCE = hero->CEBaseMax();
    EXPECT_EQ(hero->GetLevelUpAddPoint(HeroPoint::CE), 0);
    // The CE row gives at least 2 points, but only 1 still fits under the maximum, so the roll is
    // cut to 1.
    hero->actorBaseCE = hero->CEBaseMax() - 1;
    EXPECT_EQ(hero->GetLevelUpAddPoint(HeroPoint::CE), 1);
    EXPECT_EQ(hero->GetLevelUpAddPoint(HeroPoint::Exp), 0);
    // Room for HP is measured from the current hit points: a wounded hero has more.
    hero->actorHP = hero->HPMax() - 3;
    // The lowest HP roll is 10; three points of room cut it to 3, and with 1 hit point left the
    // full 10 fits.
    EXPECT_EQ(hero->GetLevelUpAddPoint(HeroPoint::HP), 3);
    hero->actorHP = 1;
    EXPECT_EQ(hero->GetLevelUpAddPoint(HeroPoint::HP), 10);

    ScriptedRolls rolls;
    rolls.Int(1, 101, 100);  // the growth chance roll fails
    // AGI is 22 of a possible 80, so lack of room cannot explain the 0; only the failed chance
    // can.
    EXPECT_EQ(hero->GetLevelUpAddPoint(HeroPoint::AGI), 0);
}

TEST_F(HeroTest, LevelUpCountsLevelsUntilTheMaximum) {
    auto hero = Hero(1, 29);
    hero->actorEXP = 40;
    // The step from 29 to 30 clears the 40 experience points, and the second call finds the hero
    // at the maximum and changes neither level.
    hero->LevelUp();
    EXPECT_EQ(hero->actorLevel, 30);
    EXPECT_EQ(hero->actorRealLevel, 30);
    EXPECT_EQ(hero->actorEXP, 0);
    hero->LevelUp();
    EXPECT_EQ(hero->actorLevel, 30);
    EXPECT_EQ(hero->actorRealLevel, 30);
    hero->AddEXP(25);
    // Experience still adds up at the top level. The sum is 25 and not 65, because the 40 above
    // was written straight into the field and did not pass through AddEXP.
    EXPECT_EQ(hero->actorEXP, 25);
    EXPECT_EQ(hero->ActorEXPSum, 25);
}

TEST_F(HeroTest, HitPointRules) {
    struct Case {
        int base, max, hp, wantMax, wantHP;
    };
    // RefreshHP moves the hit points by twice the change of the maximum, never below 1.
    const Case refresh[] = {
        {110, 100, 50, 110, 70}, {80, 100, 50, 80, 10},     {80, 100, 15, 80, 1},
        {100, 100, 40, 100, 40}, {900, 300, 300, 320, 320},
    };
    // In the first case the maximum rises by 10, so the hit points rise by 20, from 50 to 70. A
    // drop from 100 to 80 takes 40 away: 50 becomes 10, and 15 would become -25 but stops at 1. A
    // base of 900 is cut to 320, a gain of 20, and 300 + 40 is cut to 320 as well.
    for (const Case& c : refresh) {
        auto hero = Hero(1, 1);
        hero->actorBaseHP = c.base;
        hero->actorMaxHP = c.max;
        hero->actorHP = c.hp;
        hero->RefreshHP();
        EXPECT_EQ(hero->actorMaxHP, c.wantMax) << c.base;
        EXPECT_EQ(hero->actorHP, c.wantHP) << c.base;
    }
    // ChangeBaseHP: base unclamped, maximum up to the profession's 320, hit points up to the maximum.
    const Case change[] = {{100, 100, 80, 120, 100}, {320, 320, 300, 320, 320}, {320, 320, 290, 320, 310}};
    // Here the hit points move by the amount itself, not by twice the change: 80 + 20 is 100 and
    // 290 + 20 is 310. In the last two cases the base goes to 340 while the maximum stays at 320.
    for (const Case& c : change) {
        auto hero = Hero(1, 1);
        hero->actorBaseHP = c.base;
        hero->actorMaxHP = c.max;
        hero->actorHP = c.hp;
        hero->ChangeBaseHP(20);
        EXPECT_EQ(hero->actorBaseHP, c.base + 20);
        EXPECT_EQ(hero->actorMaxHP, c.wantMax);
        EXPECT_EQ(hero->actorHP, c.wantHP);
    }
    auto hero = Hero(1, 1);
    // Damage may bring the hit points down to exactly 0, which counts as dead, whereas RefreshHP
    // keeps at least 1.
    hero->ChangeHP(-9999);
    EXPECT_EQ(hero->actorHP, 0);
    EXPECT_TRUE(hero->ActorDieFlag());
    hero->ChangeHP(9999);
    EXPECT_TRUE(hero->HPIsFull());

    // Armour raises the maximum (铁盔: +10 HP); taking it off lowers it again.
    hero->actorHP = 50;
    // The armour goes through the doubling rule: the maximum gains 10, so 50 hit points become 70,
    // and taking it off subtracts the same 20 again.
    ASSERT_TRUE(hero->SetEquipment(2, 1));
    EXPECT_EQ(hero->actorMaxHP, 130);
    EXPECT_EQ(hero->actorHP, 70);
    hero->UnloadEquipment();
    EXPECT_EQ(hero->actorMaxHP, 120);
    EXPECT_EQ(hero->actorHP, 50);
}

TEST_F(HeroTest, DisplayAndFightValues) {
    auto hero = Hero(1, 1, false, ActorGroupType::Enemy);  // no bag involved
    ASSERT_TRUE(hero->SetWeapon(12, 1));                   // 霜刃剑: CE +3
    ASSERT_TRUE(hero->SetEquipment(4, 1));                 // 鳞甲: DEF +8, AGI -1
    hero->SetTreasure(1);                                  // 护心镜: DEF +5
    // The effect is written straight into the state map, so its offsets are known numbers that do
    // not depend on the state table.
    auto excited = std::make_shared<ActorStateInfo>();
    excited->offsetCE = 20;
    excited->offsetAGI = 10;
    hero->actorStates[ActorState::XingFen] = excited;

    int state = 0, other = 0;
    // The call returns the total and splits it through its two output arguments: 20 from the
    // status effect and 3 from the sword make 23.
    EXPECT_EQ(hero->GetATROffset(ActorATRPoint::CE, state, other), 23);
    EXPECT_EQ(state, 20);
    EXPECT_EQ(other, 3);
    EXPECT_EQ(hero->GetCE(), 24 + 23);
    EXPECT_EQ(hero->GetDEF(), 18 + 13);
    // Gains and losses from different sources are summed: the effect gives 10 and the scale armour
    // takes 1, leaving 9.
    EXPECT_EQ(hero->GetAGI(), 22 + 9);
    EXPECT_EQ(hero->GetPhysicalATKForShow(), 47 + 20 + 42);
    EXPECT_EQ(hero->ATK(), hero->GetPhysicalATKForShow());

    // Without passive skills fight values equal display values.
    EXPECT_EQ(hero->GetCEForFight(true), hero->GetCE());
    EXPECT_EQ(hero->GetPhysicalDEF(true), hero->GetPhysicalDEF(false));

    // Fixture skills on the hero row: 29 % of base CE when attacking, 15 % of base DEF always; the
    // bonuses are truncated.
    skill_tables::LoadFixtureSkills();
    // The skills go to the table row after the hero was made, and its fight values change all the
    // same, so they are looked up when a value is asked for and not copied by Init.
    skill_tables::GiveSkills(GameGloble::actors, 1, {901, 902});
    // The percentage applies to the base CE of 24, not to the 47 that includes the sword and the
    // effect. The bonus of 6.96 is cut to 6 and counts only when the argument is true.
    EXPECT_EQ(hero->GetCEForFight(true), 47 + 6);  // 24 x 0.29 = 6.96
    EXPECT_EQ(hero->GetCEForFight(false), 47);
    EXPECT_EQ(hero->GetPhysicalDEF(true), 31 + 2);  // 18 x 0.15 = 2.7
    EXPECT_EQ(hero->GetPhysicalDEF(false), 31);
    // The display value leaves the passive skills out and is still 47.
    EXPECT_EQ(hero->GetCE(), 47);
}

// Status effects change the eight attributes they have a member for, each its own; HP, TE and Move
// never.
TEST_F(HeroTest, StatusEffectsChangeOnlyTheirOwnAttribute) {
    auto hero = Hero(1, 1, false, ActorGroupType::Enemy);
    auto effect = std::make_shared<ActorStateInfo>();
    // Each offset is a different power of two, so an attribute that picked up a wrong or an extra
    // member would show a sum that points to it.
    effect->offsetCE = 1;
    effect->offsetMP = 2;
    effect->offsetINT = 4;
    effect->offsetAGI = 8;
    effect->offsetLuck = 16;
    effect->offsetDEF = 32;
    effect->offsetSpirit = 64;
    effect->offsetLeadership = 128;
    hero->actorStates[ActorState::XingFen] = effect;
    // The same object is stored under two states, so each expected offset is twice the member's
    // value: CE 1 gives 2 and Leadership 128 gives 256.
    hero->actorStates[ActorState::ZhongDu] = effect;  // two effects add up
    using P = ActorATRPoint;
    const std::pair<P, int> expected[] = {{P::None, 0}, {P::HP, 0},       {P::CE, 2},           {P::MP, 4},
                                          {P::INT, 8},  {P::AGI, 16},     {P::TE, 0},           {P::Luck, 32},
                                          {P::DEF, 64}, {P::Spirit, 128}, {P::Leadership, 256}, {P::Move, 0}};
    for (const auto& [point, offset] : expected) {
        // Starting from -1 shows that both outputs are written even for points without an effect,
        // such as None, HP and Move.
        int state = -1, other = -1;
        hero->GetATROffset(point, state, other);
        EXPECT_EQ(state, offset) << static_cast<int>(point);
        EXPECT_EQ(other, 0) << static_cast<int>(point);
    }
}

TEST_F(HeroTest, HitCriticalFleeAndBlock) {
    auto hero = Hero(1, 1, false, ActorGroupType::Enemy);
    EXPECT_FLOAT_EQ(hero->Critical(), 2.0f);  // technique 20 / 10, no weapon
    ASSERT_TRUE(hero->SetWeapon(11, 1));      // 青锋剑: hit 92, critical 8
    // 92 + 20/5 + 18/10 + proficiency level 1 x 2.
    EXPECT_FLOAT_EQ(hero->GetHitRate(false), 99.8f);
    EXPECT_FLOAT_EQ(hero->Critical(), 2.0f + 8 + 1);
    EXPECT_FLOAT_EQ(hero->GetFlee(false), 22 / 5.0f + 18 / 10.0f);
    hero->Weapon->ChangeWeaponDurability(-9999);
    // A worn-out sword counts 9 in place of its 92, while the other terms stay as they were: 9 + 4
    // + 1.8 + 2 = 16.8.
    EXPECT_FLOAT_EQ(hero->GetHitRate(false), 9 + 4 + 1.8f + 2);

    auto attacker = Hero(2, 1, false, ActorGroupType::Enemy);  // technique 18
    skill_tables::LoadFixtureSkills();
    skill_tables::GiveSkills(GameGloble::actors, 1, {903});  // block rate +7
    // The 0.2 is a tenth of the technique lead, 20 against 18, and the skill adds 7. Seen from the
    // other side the lead is negative, and the rate stops at 0.
    EXPECT_FLOAT_EQ(hero->GeDangRate(*attacker), 0.2f + 7);
    EXPECT_FLOAT_EQ(attacker->GeDangRate(*hero), 0.0f);
}

TEST_F(HeroTest, PromotionAndNoDemotionAfterwards) {
    // Level 19 is one short of promotion, so the single LevelUp below takes the hero over the
    // threshold at 20.
    auto hero = Hero(1, 19);
    EXPECT_FALSE(hero->CanChangeProfession());
    hero->LevelUp();
    ASSERT_TRUE(hero->CanChangeProfession());
    // The needed item is asked for before ChangeProfession, while the hero still has a promotion
    // ahead.
    const auto need = hero->GetChangeProfessionNeedPropInfo();
    ASSERT_TRUE(need.has_value());
    EXPECT_EQ(need->propID, 301);
    EXPECT_EQ(need->count, 1);
    ASSERT_TRUE(hero->ChangeProfession());
    EXPECT_FALSE(hero->ChangeProfession());
    EXPECT_EQ(hero->professionID, 2);
    // Promotion starts the level at 1 again but leaves the real level at 20, and that gap is what
    // later marks the hero as promoted.
    EXPECT_EQ(hero->actorLevel, 1);
    EXPECT_EQ(hero->actorRealLevel, 20);
    EXPECT_TRUE(hero->IsHighProfession());
    EXPECT_TRUE(hero->CanUseWeapon(31));  // 环首刀: type 3 only in the high list
    // A reset must not hand a promoted hero back the low profession, whose id is 1.
    hero->ResetData();
    EXPECT_EQ(hero->professionID, 2);

    // Joined at the high profession, even at the top level: the real level runs ahead, so it stays high.
    for (int level : {10, 30}) {
        auto joined = Hero(1, level, true);
        // Joining high puts the real level 20 above the level, so 10 gives 30 and 30 gives 50.
        EXPECT_EQ(joined->actorRealLevel, level + 20);
        joined->ResetData();
        EXPECT_TRUE(joined->IsHighProfession()) << level;
    }
    // A hero never promoted stays low.
    auto plain = Hero(1, 25);
    plain->ResetData();
    EXPECT_EQ(plain->professionID, 1);
}

TEST_F(HeroTest, WeaponAndArmourRules) {
    auto hero = Hero(1, 1, false, ActorGroupType::Enemy);
    struct Case {
        int weaponID;
        bool want;
    };
    // The cases cover allowed types, a type kept for the high profession (31), a weapon reserved
    // for this very hero (1) and an id without a weapon (999).
    for (const Case& c : {Case{11, true}, Case{21, true}, Case{31, false}, Case{1, true}, Case{999, false}})
        EXPECT_EQ(hero->CanUseWeapon(c.weaponID), c.want) << c.weaponID;
    EXPECT_FALSE(Hero(3, 1)->CanUseWeapon(1));  // reserved for hero 1

    engine::LogCapture log;
    // Each refusal logs one line and leaves the slot empty, including the call with a null weapon.
    EXPECT_FALSE(hero->SetWeapon(31, 1));
    EXPECT_FALSE(hero->SetWeapon(nullptr));
    EXPECT_FALSE(hero->SetEquipment(5, 1));  // 道冠 is for magic professions
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_FALSE(hero->Weapon || hero->Equipment);

    // Weapon id 0 asks for the default from the hero row, and the level passed with it is not
    // used: 7 is requested and the weapon comes at level 1.
    ASSERT_TRUE(hero->SetWeapon(0, 7));
    EXPECT_EQ(hero->Weapon->WeaponID, 11);  // the hero row's default weapon
    EXPECT_EQ(hero->Weapon->WeaponLevel(), 1);
    EXPECT_EQ(Hero(9, 1)->CanUseEquipmentType(), EquipmentType::WuLi);
    EXPECT_EQ(Hero(6, 1)->CanUseEquipmentType(), EquipmentType::None);  // a tactician
}

TEST_F(HeroTest, AttributeMedicineAtACap) {
    GameRecordManager& manager = testsupport::NewRecordManager();
    manager.NowGameRecordData = std::make_shared<GameRecordData>();
    auto hero = Hero(1, 1);
    int calls = 0;
    std::string name;
    std::map<HeroPoint, int> gains;
    // The gains arrive as a pointer that may be null, so they are copied into a map that is
    // emptied in that case. Counting the calls separates an answer with an empty name from no
    // answer at all.
    auto callBack = [&](const std::string& n, const std::map<HeroPoint, int>* g) {
        ++calls;
        name = n;
        gains = g ? *g : std::map<HeroPoint, int>{};
    };
    hero->EatMedicineOnlyNengLi(7, callBack);  // not owned
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(name.empty());

    ASSERT_TRUE(manager.AddMedicine(7, 1));  // 力量果: CE +1
    ASSERT_TRUE(manager.AddMedicine(1, 1));  // a healing medicine
    // With CE already at its maximum the medicine still reports its gain of 1, but the base value
    // does not move.
    hero->actorBaseCE = hero->CEBaseMax();
    hero->EatMedicineOnlyNengLi(7, callBack);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(name, "沈岚");
    EXPECT_EQ(gains, (std::map<HeroPoint, int>{{HeroPoint::CE, 1}}));  // the table's value
    EXPECT_EQ(hero->actorBaseCE, hero->CEBaseMax());
    hero->EatMedicineOnlyNengLi(1, callBack);  // not an attribute medicine: no answer
    EXPECT_EQ(calls, 2);
}

TEST_F(HeroTest, SummonLinksResolveOnDeath) {
    GameRecordManager& manager = testsupport::NewRecordManager();
    manager.NowGameRecordData = std::make_shared<GameRecordData>();
    auto summoner = Hero(6, 5);
    auto child = Hero(17, 5);
    ASSERT_TRUE(manager.AddOwnHero(summoner));
    ASSERT_TRUE(manager.AddOwnHero(child));
    // Both heroes store the same pair, father 6 and child 17, and each tells its own role from it.
    summoner->SetSummonInfo(6, 17);
    child->SetSummonInfo(6, 17);
    EXPECT_TRUE(summoner->IsSummonFather());
    EXPECT_TRUE(child->IsSummonChild());
    EXPECT_FALSE(child->CanChangeEquipWeaponTreasure());
    EXPECT_FALSE(summoner->OwnSummonChild());  // no battle engine

    // The summon's death takes it out of the owned heroes and clears both ids of its link, while
    // the summoner stays.
    child->ChangeHP(-9999);
    EXPECT_FALSE(manager.IsOwnActor(17));
    EXPECT_EQ(child->summonChildActorID + child->summonFatherActorID, 0);
    EXPECT_TRUE(manager.IsOwnActor(6));

    // A dead summoner lets its summon go.
    ASSERT_TRUE(manager.AddOwnHero(child));
    // The link is set again on the summoner alone, so the removal of hero 17 below has to come
    // from the summoner's own record.
    summoner->SetSummonInfo(6, 17);
    summoner->ChangeHP(-9999);
    EXPECT_FALSE(manager.IsOwnActor(17));
    EXPECT_EQ(summoner->summonChildActorID, 0);
}

TEST_F(HeroTest, EquipAndUnequipMoveItemsBetweenHeroAndBag) {
    GameRecordManager& manager = testsupport::NewRecordManager();
    manager.NowGameRecordData = std::make_shared<GameRecordData>();
    GameBag& bag = *manager.NowGameRecordData->gameBag;
    auto hero = Hero(1, 1);

    // Only the second weapon is put in the bag. After the swap the two have changed places: the
    // second is gone from the bag and the first lies in it, as the same object.
    auto first = WeaponManager::CreateWeapon(11, 1);
    auto second = WeaponManager::CreateWeapon(12, 1);
    ASSERT_TRUE(manager.AddWeaponToBag(second));
    ASSERT_TRUE(hero->SetWeapon(first));
    std::vector<int> told;
    first->OnDurabilityChanged.Add([&](int d) { told.push_back(d); });
    ASSERT_TRUE(hero->SetWeapon(second));
    EXPECT_EQ(manager.FindWeaponFromBag(first->WeaponGuid), first);
    EXPECT_EQ(manager.FindWeaponFromBag(second->WeaponGuid), nullptr);
    EXPECT_EQ(told, std::vector<int>{second->WeaponDurability});  // the listener followed the weapon
    EXPECT_TRUE(first->OnDurabilityChanged.Empty());

    ASSERT_TRUE(manager.AddEquipment(2, 1));
    // The code identifies this one piece of armour, so comparing it after unloading shows that the
    // same item came back and not a new one with the same id.
    const int code = bag.equipmentBag.Get(2)->front()->Code;
    ASSERT_TRUE(hero->SetEquipment(bag.equipmentBag.Get(2)->front()));
    // The list for id 2 remains in the bag when its last item leaves, while a treasure's entry
    // disappears with its last piece, as the check further down shows.
    EXPECT_TRUE(bag.equipmentBag.Get(2)->empty());
    hero->UnloadEquipment();
    ASSERT_EQ(bag.equipmentBag.Get(2)->size(), 1u);
    EXPECT_EQ(bag.equipmentBag.Get(2)->front()->Code, code);

    ASSERT_TRUE(manager.AddTreasure(1, 1));
    ASSERT_TRUE(manager.AddTreasure(2, 1));
    hero->SetTreasure(1);
    EXPECT_FALSE(bag.Treasures.ContainsKey(1));
    // Putting on a second treasure returns the first to the bag and takes the new one out, so the
    // bag holds one of id 1 and none of id 2.
    hero->SetTreasure(2);
    using Held = std::map<int, int>;
    EXPECT_EQ(Held(bag.Treasures.begin(), bag.Treasures.end()), (Held{{1, 1}}));
    hero->UnloadTreasure();
    EXPECT_EQ(Held(bag.Treasures.begin(), bag.Treasures.end()), (Held{{1, 1}, {2, 1}}));
    EXPECT_EQ(hero->TreasureID, 0);
}

TEST_F(HeroTest, TreasureHealAndConfigLookups) {
    auto hero = Hero(1, 1, false, ActorGroupType::Enemy);
    hero->SetTreasure(4);  // 青囊方: 10 %
    // The maximum is written directly to get an uneven share: 10 % of 157 is 15.7, and the
    // fraction is dropped.
    hero->actorMaxHP = 157;
    EXPECT_TRUE(hero->IsTreasureRecoverHPRoundBegin());
    EXPECT_EQ(hero->GetTreasureRecoverHPRoundBeginValue(), 15);

    const ActorConfig& config = *ActorConfig::Instance();
    // A range whose ends are equal is shown as one number instead of "5-5".
    EXPECT_EQ((ActorGrow{0, 5, 5}.GetGrowRange()), "5");
    EXPECT_EQ((ActorGrow{0, 3, 6}.GetGrowRange()), "3-6");
    ASSERT_NE(config.FindActorExpConfigByDifficulty(GameDifficulty::Hard), nullptr);
    EXPECT_FLOAT_EQ(config.FindActorExpConfigByDifficulty(GameDifficulty::Hard)->expOffset, 0.8f);
    EXPECT_EQ(config.FindActorGrow(99), nullptr);
    EXPECT_EQ(config.GetCriticalAdd(*hero), config.criticalAdd);
    // Every grow level that the hero table uses has a row, and promotion never demotes.
    for (const auto& row : GameGloble::actors.Items)
        for (int g : {row->growHP, row->growCE, row->growMP, row->growINT, row->growAGI, row->growTE,
                      row->growLuck, row->growDEF, row->growSpirit, row->growLeadership, row->growMove})
            EXPECT_NE(config.FindActorGrow(g), nullptr) << row->ID << " grow " << g;
    // The real level must have room for the longest climb. Promotion at level 20 restarts the
    // level at 1, and 29 more level-ups to 30 bring the real level to 49, which is 30 + 20 - 1.
    EXPECT_GE(config.actorRealLevelMax, config.actorLevelMax + config.actorChangeProfessionLevelMin - 1);
    EXPECT_GE(config.ATRByLevelHighProfessionLevelAdd, 1);
}

}  // namespace

namespace {

TEST_F(HeroTest, ResetRestoresOurHerosNameElementAndStates) {
    // A reset brings back the name and element from the table for our side only; an enemy keeps
    // what it was given. Both sides lose added states, regain full hit points and have the skill
    // round cleared.
    for (ActorGroupType side : {ActorGroupType::Our, ActorGroupType::Enemy}) {
        auto hero = Hero(1, 3, false, side);
        hero->SetActorName("无名");
        hero->CurActorATR = ActorATR::Tu;
        hero->actorStates[ActorState::ZhongDu] = std::make_shared<ActorStateInfo>();
        hero->actorHP = 1;
        hero->lastTriggerSkillActionAgainRound = 4;
        hero->ResetData();
        const bool our = side == ActorGroupType::Our;
        EXPECT_EQ(hero->actorName, our ? "沈岚" : "无名");
        EXPECT_EQ(hero->CurActorATR, our ? ActorATR::Shui : ActorATR::Tu);
        EXPECT_EQ(hero->actorStates.size(), 1u);
        EXPECT_TRUE(hero->HPIsFull());
        EXPECT_EQ(hero->lastTriggerSkillActionAgainRound, 0);
    }
    auto hero = Hero(1, 1);
    engine::LogCapture log;
    // An empty name is refused with a log line, and the hero keeps the name it had.
    hero->SetActorName("");
    EXPECT_EQ(hero->actorName, "沈岚");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "ActorName IsNullOrEmpty");
    hero->SetWuXing(ActorATR::Huo);  // only while none
    EXPECT_EQ(hero->CurActorATR, ActorATR::Shui);
}

}  // namespace
