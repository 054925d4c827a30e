// A small weapon and armour table for the item rule tests, and a fixture that loads it with a known
// weapon configuration and unloads it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "tests/data/TableText.h"
#include "units/ItemRows.h"
#include "units/WeaponConfig.h"
#include "units/WeaponManager.h"

namespace fixture {

// The base row that the table below varies. Tests expect results worked out from these numbers,
// such as a sale price of 37 from 75 or a broken hit rate of 9 from 95, so changing a default here
// changes what they get.
inline TbWeaponData Weapon(int id, const char* name, int type, bool hasExp = true) {
    TbWeaponData row;
    row.ID = id;
    row.Name = name;
    row.weaponType = type;
    row.hasExpOrLevel = hasExp;
    row.attackDistanceMin = 1;
    row.attackDistanceMax = 1;
    row.CE = 30;
    row.hitRate = 95;
    row.critical = 5;
    row.durability = 20;
    row.durabilityPrice = 3;
    row.price = 75;
    row.canSell = true;
    row.QHNeedMaterialID = 301;
    return row;
}

// Takes the row by value and returns it, so it can wrap a Weapon call directly. An owner of 0 ties
// the recipe to no hero.
inline TbWeaponData SmeltsFrom(TbWeaponData row, int needId, int needLevel, int needCount, int materialId,
                               int materialCount, int owner = 0) {
    row.getNeedWeaponID = needId;
    row.getNeedWeaponLevel = needLevel;
    row.getNeedWeaponCount = needCount;
    row.getNeedMaterialID = materialId;
    row.getNeedMaterialCount = materialCount;
    row.ownActorID = owner;
    return row;
}

// 1 青锋剑 (sword) smelts into 2 and, for hero 12 only, into 3 (listed first); 5 铁胎弓 (bow) into 6
// and 7; 8 太平要术 (a Shu book) into 9; 4 is a practice staff without levels, 10 a healing fan;
// 13 and 14 are a stratagem and a charm.
inline std::vector<TbWeaponData> WeaponRows() {
    std::vector<TbWeaponData> rows;
    rows.push_back(Weapon(1, "青锋剑", 1));
    // Rows 3 and 2 both need one weapon 1 of level 3. With 3 placed before 2, table order and id
    // order differ, so a test can tell which of them a lookup follows.
    rows.push_back(SmeltsFrom(Weapon(3, "倚天剑", 1), 1, 3, 1, 302, 2, 12));
    rows.push_back(SmeltsFrom(Weapon(2, "龙泉剑", 1), 1, 3, 1, 302, 1));
    // The row for the refusals: canSell false makes the sale price -1, and without levels added
    // experience has no effect.
    TbWeaponData staff = Weapon(4, "木棍", 7, false);
    staff.canSell = false;
    staff.QHNeedMaterialID = 0;
    rows.push_back(staff);
    TbWeaponData bow = Weapon(5, "铁胎弓", 9);
    bow.attackDistanceMin = 1;
    bow.attackDistanceMax = 2;
    rows.push_back(bow);
    rows.push_back(SmeltsFrom(Weapon(6, "破云弓", 9), 5, 3, 2, 303, 1));
    // Material id and count are both 0, so this recipe asks for a weapon alone.
    rows.push_back(SmeltsFrom(Weapon(7, "落日弓", 19), 5, 3, 1, 0, 0));
    rows.push_back(Weapon(8, "太平要术", 14));
    rows.push_back(SmeltsFrom(Weapon(9, "遁甲天书", 14), 8, 1, 1, 304, 1));
    TbWeaponData fan = Weapon(10, "回春扇", 15);
    fan.attackTargetGroup = WeaponAttackTargetGroup::Our;
    fan.changeHPWay = WeaponChangeHPType::Add;
    // The fan heals without touching the target's state; weapon 12 below is its counterpart.
    fan.stateValue = 0;
    fan.attackDistanceMin = 0;
    fan.attackDistanceMax = 1;
    rows.push_back(fan);
    // Names a material but no weapon to smelt from.
    rows.push_back(SmeltsFrom(Weapon(11, "断刃", 3), 0, 0, 0, 305, 4));
    TbWeaponData poison = Weapon(12, "毒刺", 2);
    poison.stateValue = 3;
    poison.changeHPWay = WeaponChangeHPType::Reduce;
    rows.push_back(poison);
    rows.push_back(Weapon(13, "连环计", 13));
    rows.push_back(Weapon(14, "镇魂符", 12));
    return rows;
}

// The bonuses are all different numbers, so a test notices when one is added to the wrong
// attribute. The robe copies the helm and differs in id and name alone.
inline std::vector<TbEquipmentData> EquipmentRows() {
    TbEquipmentData helm;
    helm.ID = 201;
    helm.name = "皮盔";
    helm.addHP = 10;
    helm.addCE = 1;
    helm.addDEF = 4;
    helm.addAGI = 2;
    helm.addSpirit = 3;
    helm.addMP = 5;
    helm.addINT = 6;
    TbEquipmentData robe = helm;
    robe.ID = 202;
    robe.name = "布袍";
    return {helm, robe};
}

// Joins ids with & and puts none before the first: 3 and 7 give 3&7, a single id stands alone and
// an empty list gives an empty cell.
inline std::string IdCell(const std::vector<int>& ids) {
    std::string cell;
    for (int id : ids)
        cell += (cell.empty() ? "" : "&") + std::to_string(id);
    return cell;
}

// The rows as the weapon table's text, so that the table's own loader reads them (and fills the
// smelting map as it does for the game's table).
inline std::string WeaponTableText(const std::vector<TbWeaponData>& rows) {
    std::vector<std::map<int, std::string>> cells;
    for (const TbWeaponData& w : rows) {
        // The cast lets flags and enumerations pass as numbers too, so true is written as 1.
        auto n = [](auto v) { return std::to_string(static_cast<int>(v)); };
        // The keys are column numbers and must agree with what the table's loader reads. A map
        // allows columns to be left out here and filled in below, whatever their order.
        std::map<int, std::string> c = {{0, n(w.ID)},
                                        {1, w.Name},
                                        {2, w.modelID},
                                        {3, w.icon},
                                        {4, n(w.hasExpOrLevel)},
                                        {5, n(w.weaponType)},
                                        {6, n(w.weaponAgainstType)},
                                        {7, n(w.weaponAttribute)},
                                        {8, IdCell(w.specialEffectProfessions)},
                                        {9, n(w.attackDistanceMin)},
                                        {10, n(w.attackDistanceMax)},
                                        {11, n(w.attackRange)},
                                        {12, n(w.attackNumOfTimes)},
                                        {13, n(w.attackTargetGroup)},
                                        {14, n(w.CE)},
                                        {15, n(w.hitRate)},
                                        {16, n(w.critical)},
                                        {17, n(w.durability)},
                                        {18, n(w.durabilityPrice)},
                                        {19, n(w.addCE)},
                                        {20, n(w.addDEF)},
                                        {21, n(w.addSpirit)},
                                        {22, n(w.addMP)},
                                        {23, n(w.changeHPWay)},
                                        {24, n(w.changeHPValue)},
                                        {25, n(w.stateValue)},
                                        {26, n(w.price)},
                                        {27, n(w.canBuy)},
                                        {28, n(w.canSell)},
                                        {31, n(w.QHNeedMaterialID)},
                                        {32, w.ownActorName},
                                        {33, n(w.ownActorID)},
                                        {34, w.describe},
                                        {35, IdCell(w.passiveSkillIDs)}};
        // Both smelting cells are written together, with * between their parts: row 9 gives 8*1*1
        // and 304*1. A row without a weapon to smelt from leaves both out.
        if (w.getNeedWeaponID > 0) {
            c[29] = n(w.getNeedWeaponID) + "*" + n(w.getNeedWeaponLevel) + "*" + n(w.getNeedWeaponCount);
            c[30] = n(w.getNeedMaterialID) + "*" + n(w.getNeedMaterialCount);
        }
        cells.push_back(std::move(c));
    }
    // 36 counts the columns 0 to 35, so a column added above has to raise it.
    return TableText(36, cells);
}

// Replaces the registry's weapon table with these rows, read by the table's loader.
inline void LoadWeapons(const std::vector<TbWeaponData>& rows) {
    ItemRows::SetWeapons({});
    // The loader fills this map while it reads the rows. It is emptied before the load because
    // recipes of the previous table would otherwise stay in it, and emptying it afterwards would
    // lose the new ones.
    WeaponManager::WeaponSmiltResultInfo.clear();
    GameGloble::weapons.LoadFromString(WeaponTableText(rows));
}

// EXP 0..100, levels 1..3.
inline WeaponConfig SmallConfig() {
    // The clamping and level-up tests are worked out for these limits, which differ from the
    // shipped asset's 10 experience and 5 levels. Fields not set here keep their defaults.
    WeaponConfig config;
    config.EXPMin = 0;
    config.EXPMax = 100;
    config.levelMin = 1;
    config.levelMax = 3;
    config.intensifyWLMaxPerLevel = 5;
    return config;
}

}  // namespace fixture

// Gives each test the same tables and limits. The configuration and the tables are shared by the
// whole test program, so whatever SetUp replaces is put back or cleared in TearDown. A derived
// fixture with its own SetUp or TearDown must call these as well.
class ItemRulesTest : public testing::Test {
  protected:
    void SetUp() override {
        // A copy by value, taken before the next line overwrites the shared instance; a saved
        // pointer would show the small configuration too.
        saved_ = *WeaponConfig::Instance();
        *WeaponConfig::Instance() = fixture::SmallConfig();
        fixture::LoadWeapons(fixture::WeaponRows());
        ItemRows::SetEquipments(fixture::EquipmentRows());
    }
    // GoogleTest also runs this after a failed ASSERT in the test body, so a failing test does not
    // hand its rows and limits to the next one.
    void TearDown() override {
        ItemRows::Clear();
        *WeaponConfig::Instance() = saved_;
    }

  private:
    WeaponConfig saved_;
};
