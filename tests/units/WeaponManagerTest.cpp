/*
 * Checks how weapon rows turn into smelting targets, recipes and level-up offers, and what
 * smelting does to a weapon that has been used. The tests go straight to their checks, so the
 * ItemRulesTest fixture has to have the rows in place beforehand. Where a test reloads, changes or
 * clears the rows, it does so after the checks that need them unchanged.
 */
#include "units/WeaponManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "units/WeaponFixtureRows.h"

namespace {

using WeaponManagerTest = ItemRulesTest;

TEST_F(WeaponManagerTest, SmeltResultsListEveryTargetOnce) {
    EXPECT_EQ(WeaponManager::WeaponSmiltResultInfo[1], (std::vector<int>{3, 2}));
    EXPECT_EQ(WeaponManager::WeaponSmiltResultInfo[5], (std::vector<int>{6, 7}));
    EXPECT_FALSE(WeaponManager::WeaponSmiltResultInfo.contains(0));

    std::vector<TbWeaponData> rows = fixture::WeaponRows();
    // Loading a duplicate row must still give weapon 1 the list {3, 2}, with no target entered
    // twice.
    rows.push_back(rows[2]);  // row 2 a second time
    fixture::LoadWeapons(rows);
    EXPECT_EQ(WeaponManager::WeaponSmiltResultInfo[1], (std::vector<int>{3, 2}));
}

TEST_F(WeaponManagerTest, SmeltTargetIsTheFirstRowTheHeroMayOwn) {
    struct Case {
        int oldId, hero, want;
    };
    // Weapon 1 lists {3, 2}: hero 12 gets 3, the first entry, while hero 13 skips it and gets 2.
    // The answer is 0 when there is no target, as for weapons 2 and 99.
    const Case cases[] = {{1, 12, 3}, {1, 13, 2}, {5, 0, 6}, {8, 4, 9}, {2, 12, 0}, {99, 12, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(WeaponManager::FindCanSmeltWeaponID(c.oldId, c.hero), c.want)
            << c.oldId << " for " << c.hero;
    }
    ItemRows::Clear();
    EXPECT_EQ(WeaponManager::FindCanSmeltWeaponID(1, 12), 0);
}

TEST_F(WeaponManagerTest, SmeltInfoNamesTheWeaponThenTheMaterial) {
    // The id asked for is the smelting result: 6 is a target of weapon 5, so weapon 5 comes back
    // as the ingredient.
    const std::vector<WeaponSmeltNeedItemInfo> info = WeaponManager::GetWeaponSmeltInfo(6);
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[0].type, GameItemType::Weapon);
    EXPECT_EQ(info[0].itemID, 5);
    EXPECT_EQ(info[0].level, 3);
    EXPECT_EQ(info[0].count, 2);
    EXPECT_EQ(info[1].type, GameItemType::Material);
    EXPECT_EQ(info[1].itemID, 303);
    EXPECT_EQ(info[1].level, 0);
    EXPECT_EQ(info[1].count, 1);

    for (int id : {1, 11, 99})
        EXPECT_TRUE(WeaponManager::GetWeaponSmeltInfo(id).empty()) << id;
    ItemRows::Clear();
    EXPECT_TRUE(WeaponManager::GetWeaponSmeltInfo(6).empty());
}

TEST_F(WeaponManagerTest, SmeltKeepsStrengtheningAndStartsOver) {
    auto weapon = WeaponManager::CreateWeapon(1, 3);
    weapon->weaponEXP = 100;
    weapon->AddCE(4);
    weapon->ChangeWeaponDurability(-6);
    // Copied after the changes above, so the checks below compare with the used weapon and not
    // with a new one.
    const WeaponBase before = *weapon;

    EXPECT_FALSE(WeaponManager::WeaponSmelt(weapon, 6));  // not a target of weapon 1
    // A refused smelt must leave the weapon as it was, and the successful one below starts from
    // that state.
    EXPECT_EQ(weapon->WeaponID, 1);
    EXPECT_EQ(weapon->weaponLevel, 3);
    EXPECT_FALSE(WeaponManager::WeaponSmelt(nullptr, 2));

    ASSERT_TRUE(WeaponManager::WeaponSmelt(weapon, 2));
    EXPECT_EQ(weapon->WeaponID, 2);
    EXPECT_EQ(weapon->weaponLevel, 1);
    EXPECT_EQ(weapon->weaponEXP, 0);
    EXPECT_EQ(weapon->WeaponGuid, before.WeaponGuid);
    EXPECT_EQ(weapon->WeaponCE, 34);
    EXPECT_EQ(weapon->hitRate, before.hitRate);
    EXPECT_EQ(weapon->WeaponCritical, before.WeaponCritical);
    // The 6 points lost before smelting are still missing from the maximum: 20 - 6 = 14.
    EXPECT_EQ(weapon->WeaponDurability, 14);
    EXPECT_EQ(weapon->WeaponDurabilityMax, 20);

    // A weapon with no smelting entry at all.
    auto staff = WeaponManager::CreateWeapon(4, 1);
    EXPECT_FALSE(WeaponManager::WeaponSmelt(staff, 2));
}

TEST_F(WeaponManagerTest, LevelUpStateOffersStrengtheningOrSmelting) {
    struct Case {
        int id, exp, level, hero;
        WeaponLevelUpState want;
    };
    using S = WeaponLevelUpState;
    const Case cases[] = {
        {1, 99, 1, 12, S::None},           // experience not full
        {1, 100, 1, 12, S::CanIntensify},  // below the top level, strengthening material named
        {4, 100, 1, 12, S::None},          // weapon without levels
        {1, 100, 3, 12, S::CanSmelt},      // top level, a target for this hero
        {2, 100, 3, 12, S::None},          // top level, nothing to smelt into
        {8, 100, 1, 5, S::CanSmelt},       // a Shu book smelts at any level
        {6, 100, 2, 0, S::CanIntensify},
    };
    for (const Case& c : cases) {
        WeaponBase weapon;
        weapon.WeaponID = c.id;
        weapon.weaponEXP = c.exp;
        weapon.weaponLevel = c.level;
        EXPECT_EQ(weapon.CheckLevelUpState(c.hero), c.want)
            << c.id << " exp " << c.exp << " level " << c.level;
    }

    std::vector<TbWeaponData> rows = fixture::WeaponRows();
    rows[0].QHNeedMaterialID = 0;  // weapon 1 can no longer be strengthened
    ItemRows::SetWeapons(rows);
    WeaponBase plain;
    plain.WeaponID = 1;
    // The experience that gave CanIntensify for this weapon and hero above now gives None.
    plain.weaponEXP = 100;
    EXPECT_EQ(plain.CheckLevelUpState(12), S::None);
}

}  // namespace
