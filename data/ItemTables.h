// The tables of everything the player can own or use: weapons "tb_weapons", armour "tb_equipments",
// materials "tb_materials", medicines "tb_medicines", props "tb_props" and treasures "tb_treasures".
// Loading the weapon table also fills the smelting map WeaponManager::WeaponSmiltResultInfo. The
// registry GameGloble owns one instance of each for the whole run.
#pragma once

#include <string>
#include <vector>

#include "data/GameTable.h"
#include "data/TableTypes.h"
#include "framework/GameTypes.h"

// The numbers, flags and enums all have initializers, so a row made before its cells are read
// holds 0, false or a named enum value, not leftover memory.
struct TbWeaponData {
    int ID = 0;
    TableString Name;
    TableString modelID;
    TableString icon;
    bool hasExpOrLevel = false;
    int weaponType = 0;
    int weaponAgainstType = 0;
    int weaponAttribute = 0;
    // Professions against which the special formula applies; a first id of 0 means none.
    TableList<int> specialEffectProfessions;
    int attackDistanceMin = 0;
    int attackDistanceMax = 0;
    int attackRange = 0;
    int attackNumOfTimes = 0;
    // The default is Enemy, a real target group, so an unset row cannot be told apart from one
    // that names Enemy.
    WeaponAttackTargetGroup attackTargetGroup = WeaponAttackTargetGroup::Enemy;
    int CE = 0;
    int hitRate = 0;
    int critical = 0;
    int durability = 0;
    int durabilityPrice = 0;
    int addCE = 0;
    int addDEF = 0;
    int addSpirit = 0;
    int addMP = 0;
    WeaponChangeHPType changeHPWay = WeaponChangeHPType::None;
    int changeHPValue = 0;
    int stateValue = 0;
    int price = 0;
    bool canBuy = false;
    bool canSell = false;
    // Smelting into this weapon consumes these (all 0: it cannot be smelted).
    int getNeedWeaponID = 0;
    int getNeedWeaponLevel = 0;
    int getNeedWeaponCount = 0;
    int getNeedMaterialID = 0;
    int getNeedMaterialCount = 0;
    int QHNeedMaterialID = 0;  // above 0: can be strengthened
    TableString ownActorName;
    // The default 0 falls in the open range, so a row that names no owner restricts nobody.
    int ownActorID = 0;  // 0 or less: anyone may smelt into it
    TableString describe;
    // Holds bare numbers, so code that needs a skill itself has to look its row up; equipment and
    // treasure rows keep theirs the same way.
    TableList<int> passiveSkillIDs;
};

struct TbEquipmentData {
    int ID = 0;
    TableString name;
    TableString icon;
    GameItemType itemType = GameItemType::None;
    EquipmentType equipmentType = EquipmentType::None;
    // The start value is called Null here, while the two enums above use None; a test for an unset
    // position has to compare with Null.
    EquipmentUsePosition usePosition = EquipmentUsePosition::Null;
    // Each name needs its own "= 0": one added to this list without it would be indeterminate in a
    // default-initialized row.
    int addHP = 0, addCE = 0, addDEF = 0, addAGI = 0, addSpirit = 0, addMP = 0, addINT = 0;
    int price = 0;
    bool canBuy = false;
    bool canSell = false;
    TableString describe;
    TableList<int> passiveSkillIDs;
};

// There are no bonus fields here. Weapon rows point at materials by number through
// getNeedMaterialID and QHNeedMaterialID, so renumbering a material means changing those cells
// too.
struct TbMaterialData {
    int ID = 0;
    TableString name;
    TableString icon;
    GameItemType itemType = GameItemType::None;
    MaterialType materialType = MaterialType::None;
    int price = 0;
    bool canBuy = false;
    bool canSell = false;
    TableString describe;
};

struct TbMedicineData {
    int ID = 0;
    TableString name;
    TableString icon;
    GameItemType itemType = GameItemType::None;
    MedicineType medicineType = MedicineType::None;
    int price = 0;
    bool canBuy = false;  // false whenever addExp is above 0
    bool canSell = false;
    int changeHPMode = 0;
    int HPOffset = 0;
    TableList<int> removeStates;
    TableList<int> addStates;
    // The bonuses stand in another order than in TbEquipmentData (addMP comes third here, sixth
    // there), so fill and copy them by name, not by position.
    int addHP = 0, addCE = 0, addMP = 0, addAGI = 0, addLuck = 0, addTE = 0, addDEF = 0, addSpirit = 0,
        addINT = 0, addLeadership = 0, addMove = 0;
    int addGrow = 0;
    int addExp = 0;
    TableString describe;
};

struct TbPropData {
    int ID = 0;
    TableString name;
    TableString icon;
    GameItemType itemType = GameItemType::None;
    int durability = 0;
    TableString describe;
    int price = 0;
    bool canBuy = false;
    bool canSell = false;
};

struct TbTreasureData {
    int ID = 0;
    TableString name;
    TableString icon;
    GameItemType itemType = GameItemType::None;
    TreasureType treasureType = TreasureType::None;
    int price = 0;
    bool canBuy = false;
    bool canSell = false;
    // This is a third order of bonuses, starting with addCE and without an addHP, so again only
    // the names can be relied on.
    int addCE = 0, addTE = 0, addMove = 0, addLuck = 0, addDEF = 0, addMP = 0, addAGI = 0, addSpirit = 0,
        addINT = 0, addLeadership = 0, recoverHPPer = 0, addArmyAdviserSP = 0;
    TableString describe;
    TableList<int> passiveSkillIDs;
};

// The constructors come from GameTable unchanged and no state is added; what sets the class apart
// is its row type and its own LoadFromString. The five classes below follow the same pattern.
class TbWeapons : public GameTable<TbWeaponData> {
  public:
    using GameTable::GameTable;
    // The override keyword ties this to the virtual method in GameTable: if the base signature
    // changes, the build stops here.
    void LoadFromString(std::string_view text) override;
};

class TbEquipments : public GameTable<TbEquipmentData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbMaterials : public GameTable<TbMaterialData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbMedicines : public GameTable<TbMedicineData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbProps : public GameTable<TbPropData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};

class TbTreasures : public GameTable<TbTreasureData> {
  public:
    using GameTable::GameTable;
    void LoadFromString(std::string_view text) override;
};
