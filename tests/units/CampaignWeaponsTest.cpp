// The weapon rules on the campaign's own weapon, material and hero tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/HeroTables.h"
#include "units/ActorData.h"
#include "units/WeaponConfig.h"
#include "units/WeaponManager.h"

namespace {

// Loads the campaign tables afresh for each test. The smelting result lists are static and outlive
// a test, so they are cleared before the load; leftovers could otherwise break the exact list
// expected for weapon 11.
class CampaignWeapons : public ::testing::Test {
  protected:
    void SetUp() override {
        WeaponManager::WeaponSmiltResultInfo.clear();
        hero_tables::LoadCampaign();
    }
};

TEST_F(CampaignWeapons, SmeltingRowsNameWeaponsAndMaterialsThatExist) {
    int smeltRows = 0;
    for (const auto& row : GameGloble::weapons.Items) {
        // A row that needs no weapon is not a smelting result and has nothing to check.
        if (row->getNeedWeaponID <= 0)
            continue;
        ++smeltRows;
        EXPECT_NE(GameGloble::weapons.Find(row->getNeedWeaponID), nullptr) << row->ID;
        EXPECT_NE(GameGloble::materials.Find(row->getNeedMaterialID), nullptr) << row->ID;
        // The index runs the other way, from the needed weapon to its results, so each smelting
        // row must be found under the weapon it consumes.
        const auto& results = WeaponManager::WeaponSmiltResultInfo[row->getNeedWeaponID];
        EXPECT_NE(std::find(results.begin(), results.end(), row->ID), results.end()) << row->ID;
        const auto need = WeaponManager::GetWeaponSmeltInfo(row->ID);
        // Fatal because both entries are indexed next; the weapon comes first, the material
        // second.
        ASSERT_EQ(need.size(), 2u);
        EXPECT_EQ(need[0].itemID, row->getNeedWeaponID);
        EXPECT_EQ(need[1].itemID, row->getNeedMaterialID);
    }
    // Keeps the loop from passing merely because it skipped every row.
    EXPECT_GT(smeltRows, 0);
    EXPECT_EQ(WeaponManager::WeaponSmiltResultInfo[11], std::vector<int>{12});
}

TEST_F(CampaignWeapons, SmeltTargetsRespectReservedWeapons) {
    struct Case {
        // A wanted id of 0 means no smelting target: weapon 12 leads to 1 for hero 1 but to
        // nothing for hero 2.
        int oldId, hero, want;
    };
    // 岚心剑 (1) is smelted from 霜刃剑 (12) and belongs to 沈岚 (hero 1).
    for (const Case& c : {Case{11, 2, 12}, Case{12, 1, 1}, Case{12, 2, 0}, Case{1, 1, 0}, Case{141, 5, 142}})
        EXPECT_EQ(WeaponManager::FindCanSmeltWeaponID(c.oldId, c.hero), c.want) << c.oldId << " " << c.hero;

    // Top level and full experience leave the hero as the only thing that differs between the two
    // checks below.
    auto blade = WeaponManager::CreateWeapon(12, WeaponConfig::Instance()->levelMax);
    blade->SetWeaponEXP(WeaponConfig::Instance()->EXPMax);
    EXPECT_EQ(blade->CheckLevelUpState(1), WeaponLevelUpState::CanSmelt);
    EXPECT_EQ(blade->CheckLevelUpState(2), WeaponLevelUpState::None);
    const int attack = blade->WeaponCE;
    // The same object turns into weapon 1: its level drops to the minimum, but the attack it had
    // reached is kept.
    ASSERT_TRUE(WeaponManager::WeaponSmelt(blade, 1));
    EXPECT_EQ(blade->WeaponID, 1);
    EXPECT_EQ(blade->WeaponLevel(), WeaponConfig::Instance()->levelMin);
    EXPECT_EQ(blade->WeaponCE, attack);
    EXPECT_FALSE(WeaponManager::WeaponSmelt(blade, 12));
}

TEST_F(CampaignWeapons, EveryHeroCanWieldItsDefaultWeapon) {
    for (const auto& row : GameGloble::actors.Items) {
        ActorData hero;
        ASSERT_TRUE(hero.Init(row->ID, 1, ActorGroupType::Enemy, false));
        if (row->defWeaponId <= 0)
            continue;
        EXPECT_TRUE(hero.CanUseWeapon(row->defWeaponId)) << row->ID;
        // The weapon id passed is 0, yet the hero must end up holding a weapon with a real nature.
        EXPECT_TRUE(hero.SetWeapon(0, 1)) << row->ID;
        EXPECT_NE(hero.Weapon->Nature(), WeaponNature::None) << row->ID;
    }
}

}  // namespace
