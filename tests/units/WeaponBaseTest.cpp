/*
 * Checks the rules of a single weapon: the values it takes from its row, the limits on level,
 * experience and durability, its prices, range and names. ItemRulesTest loads the small table and
 * configuration behind the expected numbers; the nature and saved field tests do without it. Where
 * guids or row values matter the weapon comes from WeaponManager, otherwise it is a bare
 * WeaponBase with the fields the rule reads. Id 99 is absent from the table and shows what a
 * weapon without a row answers.
 */
#include "units/WeaponBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "units/ItemIds.h"
#include "units/WeaponFixtureRows.h"
#include "units/WeaponManager.h"

namespace {

using WeaponBaseTest = ItemRulesTest;

TEST(WeaponNatureTest, EveryTypeMapsToItsNature) {
    using T = WeaponType;
    using N = WeaponNature;
    // Types are plain numbers here so that the list can step outside the mapped range at both
    // ends, with -1 and 25. Inside it, 11 and 20 have no nature either.
    const std::vector<std::pair<int, N>> cases = {
        {0, N::None},       {1, N::QieDuan}, {2, N::QieDuan}, {3, N::QieDuan}, {4, N::TuCi},
        {5, N::TuCi},       {6, N::TuCi},    {7, N::DaJi},    {8, N::DaJi},    {9, N::GuanChuan},
        {10, N::GuanChuan}, {11, N::None},   {12, N::Fu},     {13, N::JiMou},  {14, N::Shu},
        {15, N::DaJi},      {16, N::DaJi},   {17, N::DaJi},   {18, N::DaJi},   {19, N::GuanChuan},
        {20, N::None},      {21, N::Zhou},   {22, N::Zhou},   {23, N::Zhou},   {24, N::Zhou},
        {25, N::None},      {-1, N::None}};
    for (const auto& [type, nature] : cases) {
        EXPECT_EQ(WeaponBase::CheckWeaponNature(static_cast<T>(type)), nature) << "type " << type;
    }
}

TEST_F(WeaponBaseTest, NewWeaponTakesRowValuesAndClampedLevel) {
    struct Case {
        int id, level, exp;
        int wantLevel, wantExp, wantCE, wantDurability;
    };
    const Case cases[] = {
        {1, 2, 40, 2, 40, 30, 20},
        {1, 0, -5, 1, 0, 30, 20},     // level at least 1, EXP clamped up to EXPMin
        {1, 9, 500, 3, 100, 30, 20},  // clamped to levelMax and EXPMax
        {99, 2, 0, 2, 0, 0, 0},       // no row: id and level only
    };
    for (const Case& c : cases) {
        auto weapon = WeaponManager::CreateWeapon(c.id, c.level);
        // CreateWeapon takes no experience, so the weapon is initialised a second time with all
        // three values.
        weapon->InitWeaponInfo(c.id, c.level, c.exp);
        EXPECT_EQ(weapon->WeaponID, c.id);
        EXPECT_EQ(weapon->weaponLevel, c.wantLevel) << c.id << "/" << c.level;
        EXPECT_EQ(weapon->weaponEXP, c.wantExp) << c.exp;
        EXPECT_EQ(weapon->WeaponCE, c.wantCE);
        EXPECT_EQ(weapon->WeaponDurability, c.wantDurability);
        EXPECT_EQ(weapon->WeaponDurabilityMax, c.wantDurability);
    }
}

TEST_F(WeaponBaseTest, GuidsNeverRepeatAndStayAboveRaisedIds) {
    auto a = WeaponManager::CreateWeapon(1, 1);
    auto b = WeaponManager::CreateWeapon(1, 1);
    // Guids are compared with one another and not with fixed numbers, so the test holds wherever
    // the counter stands when it starts.
    EXPECT_GT(a->WeaponGuid, 0);
    EXPECT_NE(a->WeaponGuid, b->WeaponGuid);

    // A record read back holds a weapon with a large guid: later weapons must not meet it.
    const int readGuid = b->WeaponGuid + 5000;
    ItemIds::RaiseAbove(readGuid);
    auto c = WeaponManager::CreateWeapon(1, 1);
    EXPECT_GT(c->WeaponGuid, readGuid);
    // Raising below the counter changes nothing.
    ItemIds::RaiseAbove(1);
    // Had the call above lowered the counter, this guid would come out below that of c.
    EXPECT_GT(WeaponManager::CreateWeapon(1, 1)->WeaponGuid, c->WeaponGuid);
}

TEST_F(WeaponBaseTest, PricesFollowTheRow) {
    struct Case {
        int id;
        int wantSale, wantRepair;
    };
    // 37 is half the row's price of 75 with the fraction dropped. Weapon 4 has the same price but
    // canSell is false, so it gives -1, as a missing row does. Repair still costs 3 for it,
    // because that price does not depend on canSell.
    const Case cases[] = {{1, 37, 3}, {4, -1, 3}, {99, -1, 0}};
    for (const Case& c : cases) {
        WeaponBase weapon;
        weapon.WeaponID = c.id;
        EXPECT_EQ(weapon.WeaponPrice(), c.wantSale) << c.id;
        EXPECT_EQ(weapon.RepairPrice(), c.wantRepair) << c.id;
    }
}

TEST_F(WeaponBaseTest, BrokenWeaponHitsAtATenth) {
    // The tenth is a whole number: 95 gives 9 and 5 gives 0. A durability of 0 or below counts as
    // broken, while 1 still gives the full rate.
    const std::vector<std::tuple<int, int, int>> cases = {{95, 0, 9}, {95, 1, 95}, {95, -3, 9}, {5, 0, 0}};
    for (const auto& [rate, durability, want] : cases) {
        WeaponBase weapon;
        weapon.hitRate = rate;
        weapon.WeaponDurability = durability;
        EXPECT_EQ(weapon.GetHitRate(), want) << rate << " at " << durability;
    }
}

TEST_F(WeaponBaseTest, ExperienceStopsAtTheMaximum) {
    struct Case {
        int id, start, add, want;
    };
    // The cap is the fixture's EXPMax of 100, so 90 + 30 stops there, while 10 - 20 goes below
    // EXPMin to -10. Weapon 4 has hasExpOrLevel false and keeps its 10.
    const Case cases[] = {
        {1, 10, 30, 40}, {1, 90, 30, 100}, {1, 100, 5, 100}, {1, 10, -20, -10},  // no lower clamp
        {4, 10, 30, 10},                                                         // weapon without levels
    };
    for (const Case& c : cases) {
        WeaponBase weapon;
        weapon.WeaponID = c.id;
        weapon.weaponEXP = c.start;
        weapon.AddEXP(c.add);
        EXPECT_EQ(weapon.weaponEXP, c.want) << c.id << ": " << c.start << "+" << c.add;
    }
}

TEST_F(WeaponBaseTest, LevelUpNeedsExactlyFullExperienceBelowTheTopLevel) {
    struct Case {
        int exp, level;
        bool canLevelUp, levelled;
        int wantExp, wantLevel;
    };
    // A level gained costs the full 100 experience, so 100 at level 1 becomes 0 at level 2. Level
    // 3 is the fixture's levelMax, where full experience no longer helps. A refusal leaves both
    // values as they were.
    const Case cases[] = {
        {100, 1, true, true, 0, 2},
        {99, 1, false, false, 99, 1},
        {100, 3, false, false, 100, 3},
        {150, 1, true, false, 150, 1},  // a saved value past the maximum: offered, but refused
    };
    for (const Case& c : cases) {
        WeaponBase weapon;
        weapon.WeaponID = 1;
        weapon.weaponEXP = c.exp;
        weapon.weaponLevel = c.level;
        EXPECT_EQ(weapon.CanLevelUp(), c.canLevelUp) << c.exp << "/" << c.level;
        engine::LogCapture log;
        // This has to come after the CanLevelUp check, because a successful call resets the
        // experience that the check reads.
        EXPECT_EQ(weapon.LevelUp(), c.levelled) << c.exp << "/" << c.level;
        EXPECT_EQ(weapon.weaponEXP, c.wantExp);
        EXPECT_EQ(weapon.weaponLevel, c.wantLevel);
        const std::string line = "WeaponName:青锋剑 WeaponLevelUp Error,weaponEXP:" + std::to_string(c.exp) +
                                 ",weaponLevel:" + std::to_string(c.level);
        // The error line must appear exactly when the level-up is refused. It quotes the untouched
        // experience and level, so the case's starting values are the ones to look for.
        EXPECT_EQ(log.Contains(line), !c.levelled) << line;
    }
}

TEST_F(WeaponBaseTest, DurabilityStaysInRangeAndIsReported) {
    auto weapon = WeaponManager::CreateWeapon(1, 1);
    std::vector<int> reported;
    weapon->OnDurabilityChanged.Add([&](int value) { reported.push_back(value); });

    // Written straight to the field, which calls no listener, so the reported list does not begin
    // with 3.
    weapon->WeaponDurability = 3;
    weapon->ChangeWeaponDurability(-5);
    weapon->Repair(7);
    weapon->Repair(50);
    // 3 - 5 is raised to 0, 0 + 7 is 7, and 7 + 50 is cut to the row's maximum of 20. Listeners
    // get the value after clamping, not the change.
    EXPECT_EQ(reported, (std::vector<int>{0, 7, 20}));

    engine::LogCapture log;
    // A repair of 0 points is refused with an error and no report, so the list keeps its three
    // entries.
    weapon->Repair(0);
    EXPECT_TRUE(log.Contains("[Error] WeaponBase Repair name:青锋剑, Point:0"));
    EXPECT_EQ(reported.size(), 3u);
    EXPECT_EQ(weapon->WeaponDurability, 20);
}

TEST_F(WeaponBaseTest, StrengtheningAddsWithoutLimit) {
    auto weapon = WeaponManager::CreateWeapon(1, 1);
    weapon->WeaponDurability = 10;
    // Well past the configured per-strengthening maximum of 5: the workshop limits, not the weapon.
    weapon->AddCE(12);
    weapon->AddHitRate(-4);
    weapon->AddCritical(9);
    weapon->AddDurability(5);
    // The row starts at CE 30, hit rate 95, critical 5 and durability 20, so the sums are 30 + 12,
    // 95 - 4, 5 + 9 and, for the maximum, 20 + 5.
    EXPECT_EQ(weapon->WeaponCE, 42);
    EXPECT_EQ(weapon->hitRate, 91);
    EXPECT_EQ(weapon->WeaponCritical, 14);
    // AddDurability raises the maximum alone; the current value stays at the 10 set above.
    EXPECT_EQ(weapon->WeaponDurability, 10);
    EXPECT_EQ(weapon->WeaponDurabilityMax, 25);
}

TEST_F(WeaponBaseTest, AttackRangeWalksXThenY) {
    WeaponBase bow;
    bow.WeaponID = 5;  // distance 1..2
    // Distance is |x| + |y|, so (1, 1) counts as 2 and is in, while (0, 0) is below the minimum of
    // 1. The vectors are compared as a whole, which makes the order, x rising and then y rising,
    // part of the rule.
    const std::vector<std::pair<int, int>> diamond = {{-2, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -2}, {0, -1},
                                                      {0, 1},  {0, 2},   {1, -1}, {1, 0},  {1, 1},  {2, 0}};
    EXPECT_EQ(bow.GetWeaponAttackRange(), diamond);

    WeaponBase fan;
    fan.WeaponID = 10;  // distance 0..1 includes the wielder's own cell
    EXPECT_EQ(fan.GetWeaponAttackRange(),
              (std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}}));

    WeaponBase missing;
    missing.WeaponID = 99;
    EXPECT_TRUE(missing.GetWeaponAttackRange().empty());
}

TEST_F(WeaponBaseTest, ShortNameDropsTheLastCharacter) {
    // Starts from the fixture's own rows, since ids 1 and 8 below are read from them.
    std::vector<TbWeaponData> rows = fixture::WeaponRows();
    rows.push_back(fixture::Weapon(50, "Bow", 9));
    rows.push_back(fixture::Weapon(51, "", 9));
    rows.push_back(fixture::Weapon(52, "剑", 1));
    ItemRows::SetWeapons(rows);
    // A character is a whole one and not a byte: the single multibyte character of row 52 leaves
    // an empty name, not a broken remainder. An empty name and a missing row also give an empty
    // string.
    const std::vector<std::pair<int, std::string>> cases = {{1, "青锋"}, {8, "太平要"}, {50, "Bo"},
                                                            {51, ""},    {52, ""},      {99, ""}};
    for (const auto& [id, want] : cases) {
        WeaponBase weapon;
        weapon.WeaponID = id;
        EXPECT_EQ(weapon.GetWeaponNameShort(), want) << id;
    }
}

TEST_F(WeaponBaseTest, RowFlagsAndEnumerations) {
    struct Case {
        int id;
        bool ourSide, addsHP, changesState;
        WeaponType type;
    };
    // The two special rows differ in opposite ways: fan 10 adds HP and has stateValue 0, while
    // weapon 12 reduces HP and has stateValue 3. Mixing up the two checks would therefore fail on
    // both.
    const Case cases[] = {
        {1, false, false, false, WeaponType::Jian},
        {10, true, true, false, WeaponType::ShanZi},
        {12, false, false, true, WeaponType::Ren},
        {99, false, false, false, WeaponType::None},
    };
    for (const Case& c : cases) {
        WeaponBase weapon;
        weapon.WeaponID = c.id;
        EXPECT_EQ(weapon.TargetIsOurOrFriend(), c.ourSide) << c.id;
        EXPECT_EQ(weapon.CanAddHP(), c.addsHP) << c.id;
        EXPECT_EQ(weapon.CanChangeState(), c.changesState) << c.id;
        EXPECT_EQ(weapon.Type(), c.type) << c.id;
    }
}

TEST(WeaponBaseDescribeTest, SavedFieldsInSaveOrder) {
    std::vector<std::string> names;
    // Walks the description of the type, so no weapon is needed. Names and order both count: a
    // field that is added, renamed or moved there makes the test fail unless it is marked
    // NonSerialized.
    engine::reflect::ForEachField<WeaponBase>([&](const auto& field) {
        if (!engine::reflect::HasAttribute<engine::reflect::NonSerialized>(field))
            names.emplace_back(field.name);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"WeaponID", "WeaponGuid", "weaponEXP", "weaponLevel",
                                               "WeaponCE", "hitRate", "WeaponCritical", "WeaponDurability",
                                               "WeaponDurabilityMax"}));
}

}  // namespace
