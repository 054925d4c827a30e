/*
 * Checks how rows of the weapon, armour, medicine, prop and treasure tables become typed fields.
 * TableText builds a table of a given column count from sparse maps of column number to cell text,
 * LoadFromString parses it, and the checks look rows up by id with Find. Weapon rows also write to
 * the static map WeaponManager::WeaponSmiltResultInfo, which outlives the table object, so the
 * tests that load weapons empty it first.
 */
#include <gtest/gtest.h>

#include "data/ItemTables.h"
#include "engine/core/Log.h"
#include "tests/data/TableText.h"
#include "units/WeaponManager.h"

TEST(ItemTables, WeaponSmeltingColumnsAndTheSmeltingMap) {
    WeaponManager::WeaponSmiltResultInfo.clear();
    TbWeapons weapons("tb_weapons");
    // Rows 20 and 21 both name weapon 12 in column 29, written as id*level*count, so key 12
    // collects both results. Row 22 has only two parts there and adds nothing to the map. The
    // repeated row 20 must not put a second 20 in the list.
    weapons.LoadFromString(TableText(36, {
                                             {{0, "20"}, {29, "12*3*1"}, {30, "40*2"}},
                                             {{0, "21"}, {29, "12*1*2"}, {30, "41"}},
                                             {{0, "22"}, {29, "12*3"}, {30, "42*5"}},
                                             {{0, "23"}, {29, "0"}, {30, "43*1"}},
                                             {{0, "20"}, {29, "12*3*1"}, {30, "40*2"}},
                                         }));
    const TbWeaponData* w20 = weapons.Find(20);
    EXPECT_EQ(w20->getNeedWeaponID, 12);
    EXPECT_EQ(w20->getNeedWeaponLevel, 3);
    EXPECT_EQ(w20->getNeedWeaponCount, 1);
    EXPECT_EQ(w20->getNeedMaterialID, 40);
    EXPECT_EQ(w20->getNeedMaterialCount, 2);
    // "41" has no count part, so the material id stays 0 instead of becoming 41.
    EXPECT_EQ(weapons.Find(21)->getNeedMaterialID, 0);
    const TbWeaponData* w22 = weapons.Find(22);
    EXPECT_EQ(w22->getNeedWeaponID, 0);
    EXPECT_EQ(w22->getNeedMaterialID, 42);  // column 30 is still read
    const TbWeaponData* w23 = weapons.Find(23);
    // A plain 0 in column 29 ends the smelting data: the well-formed 43*1 in column 30 is ignored,
    // unlike in row 22.
    EXPECT_EQ(w23->getNeedMaterialID + w23->getNeedMaterialCount + w23->getNeedWeaponID, 0);
    // The size is checked before the lookup, because indexing a map adds a key that is absent.
    EXPECT_EQ(WeaponManager::WeaponSmiltResultInfo.size(), 1u);
    EXPECT_EQ(WeaponManager::WeaponSmiltResultInfo[12], (std::vector<int>{20, 21}));
    WeaponManager::WeaponSmiltResultInfo.clear();
}

TEST(ItemTables, FailingWeaponRowKeepsItsSmeltingEntry) {
    WeaponManager::WeaponSmiltResultInfo.clear();
    engine::LogCapture log;
    TbWeapons weapons("tb_weapons");
    // Column 31 does not parse, so the row is dropped. Column 29 was handled before that, and the
    // entry 9 to 30 it made is not rolled back.
    weapons.LoadFromString(TableText(36, {{{0, "30"}, {29, "9*1*1"}, {31, "x"}}}));
    EXPECT_TRUE(weapons.Items.empty());
    EXPECT_EQ(WeaponManager::WeaponSmiltResultInfo[9], (std::vector<int>{30}));
    WeaponManager::WeaponSmiltResultInfo.clear();
}

TEST(ItemTables, SpecialProfessionsFlagsAndTargetGroup) {
    WeaponManager::WeaponSmiltResultInfo.clear();
    TbWeapons weapons("tb_weapons");
    // A leading 0 in column 8 means no professions, whatever follows it. A later 0 is kept as a
    // value, so 7&0 gives 7 and 0.
    weapons.LoadFromString(TableText(36, {{{0, "1"}, {8, "0&7"}, {27, "1"}, {28, "2"}, {13, "1"}, {4, "1"}},
                                          {{0, "2"}, {8, "7&0"}},
                                          {{0, "3"}, {8, ""}}}));
    EXPECT_TRUE(weapons.Find(1)->specialEffectProfessions.empty());
    EXPECT_EQ(weapons.Find(2)->specialEffectProfessions, (std::vector<int>{7, 0}));
    EXPECT_TRUE(weapons.Find(3)->specialEffectProfessions.empty());
    EXPECT_TRUE(weapons.Find(1)->canBuy);
    EXPECT_FALSE(weapons.Find(1)->canSell);  // only 1 is true
    EXPECT_TRUE(weapons.Find(1)->hasExpOrLevel);
    EXPECT_EQ(weapons.Find(1)->attackTargetGroup, WeaponAttackTargetGroup::Our);

    TbEquipments armour("tb_equipments");
    armour.LoadFromString(TableText(18, {{{0, "1"}, {14, "2"}, {15, "1"}, {5, "2"}}}));
    EXPECT_FALSE(armour.Find(1)->canBuy);
    EXPECT_TRUE(armour.Find(1)->canSell);
    EXPECT_EQ(armour.Find(1)->usePosition, EquipmentUsePosition::Body);
}

TEST(ItemTables, MedicineStatesHealingAndExperienceRule) {
    engine::LogCapture log;
    TbMedicines medicines("tb_medicines");
    // State lists skip zeros, so 0*4 leaves just 4. Row 3 fails on its empty column 9 and loading
    // stops: rows 1 and 2 stay, and row 4 is not loaded although its own cells are plain.
    medicines.LoadFromString(
        TableText(25, {
                          {{0, "1"}, {6, "1"}, {7, "1"}, {8, "[2,30]"}, {9, "3*5"}, {10, "0"}},
                          {{0, "2"}, {6, "1"}, {7, "1"}, {23, "50"}, {9, "0*4"}},
                          {{0, "3"}, {9, ""}},
                          {{0, "4"}},
                      }));
    const TbMedicineData* m1 = medicines.Find(1);
    EXPECT_EQ(m1->changeHPMode, 2);
    EXPECT_EQ(m1->HPOffset, 30);
    EXPECT_EQ(m1->removeStates, (std::vector<int>{3, 5}));
    EXPECT_TRUE(m1->addStates.empty());
    EXPECT_TRUE(m1->canBuy);
    const TbMedicineData* m2 = medicines.Find(2);
    // Row 2 has 1 in columns 6 and 7 just like row 1, but the 50 in column 23 turns both trade
    // flags off.
    EXPECT_FALSE(m2->canBuy);
    EXPECT_FALSE(m2->canSell);
    EXPECT_EQ(m2->removeStates, (std::vector<int>{4}));
    EXPECT_EQ(medicines.Find(3), nullptr);  // an empty state cell fails the table there
    EXPECT_EQ(medicines.Items.size(), 2u);
    EXPECT_TRUE(log.Contains("Load Data Error. Table:tb_medicines Line:3"));
}

TEST(ItemTables, PropsAndTreasuresReadTheirOwnColumnOrder) {
    TbProps props("tb_props");
    props.LoadFromString(
        TableText(9, {{{0, "305"}, {1, "兵书"}, {3, "3"}, {4, "1"}, {5, "转职用"}, {6, "500"}, {7, "1"}}}));
    const TbPropData* p = props.Find(305);
    EXPECT_EQ(p->describe, "转职用");
    EXPECT_EQ(p->price, 500);
    EXPECT_TRUE(p->canBuy);
    EXPECT_EQ(p->itemType, GameItemType::Prop);

    TbTreasures treasures("tb_treasures");
    treasures.LoadFromString(
        TableText(22, {{{0, "1"}, {4, "7"}, {10, "1"}, {18, "10"}, {19, "5"}, {20, "良马"}, {21, "3"}}}));
    const TbTreasureData* t = treasures.Find(1);
    EXPECT_EQ(t->treasureType, TreasureType::BaoMa);
    EXPECT_EQ(t->addMove, 1);
    EXPECT_EQ(t->recoverHPPer, 10);
    EXPECT_EQ(t->addArmyAdviserSP, 5);
    EXPECT_EQ(t->describe, "良马");
    EXPECT_EQ(t->passiveSkillIDs, (std::vector<int>{3}));
}
