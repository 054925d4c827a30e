// The weapon and armour rows that the item rules read, by id and in table order.
//
// not yet complete: these lookups become the global table registry's weapon and armour tables
// (GameGloble::weapons, GameGloble::equipments) when the game tables land; the rows below stand in
// for the tables' own row records (same names and fields; enumeration columns as plain numbers) until
// then, and whoever loads rows hands them over with SetWeapons and SetEquipments. The stand-in rows
// live in their own namespace so that they can never be mistaken for the real records at link time.
// Main thread only; rows live until replaced.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace itemrows_standin {

struct TbWeaponData {
    int ID = 0;
    std::string Name;
    std::string modelID;
    std::string icon;
    bool hasExpOrLevel = false;
    int weaponType = 0;
    int weaponAgainstType = 0;
    int weaponAttribute = 0;
    std::vector<int> specialEffectProfessions;
    int attackDistanceMin = 0;
    int attackDistanceMax = 0;
    int attackRange = 0;
    int attackNumOfTimes = 0;
    int attackTargetGroup = 0;
    int CE = 0;
    int hitRate = 0;
    int critical = 0;
    int durability = 0;
    int durabilityPrice = 0;
    int addCE = 0;
    int addDEF = 0;
    int addSpirit = 0;
    int addMP = 0;
    int changeHPWay = 0;
    int changeHPValue = 0;
    int stateValue = 0;
    int price = 0;
    bool canBuy = false;
    bool canSell = false;
    int getNeedWeaponID = 0;
    int getNeedWeaponLevel = 0;
    int getNeedWeaponCount = 0;
    int getNeedMaterialID = 0;
    int getNeedMaterialCount = 0;
    int QHNeedMaterialID = 0;
    std::string ownActorName;
    int ownActorID = 0;
    std::string describe;
    std::vector<int> passiveSkillIDs;
};

struct TbEquipmentData {
    int ID = 0;
    std::string name;
    std::string icon;
    int itemType = 0;
    int equipmentType = 0;
    int usePosition = 0;
    int addHP = 0;
    int addCE = 0;
    int addDEF = 0;
    int addAGI = 0;
    int addSpirit = 0;
    int addMP = 0;
    int addINT = 0;
    int price = 0;
    bool canBuy = false;
    bool canSell = false;
    std::string describe;
    std::vector<int> passiveSkillIDs;
};

}  // namespace itemrows_standin

using TbWeaponData = itemrows_standin::TbWeaponData;
using TbEquipmentData = itemrows_standin::TbEquipmentData;

class ItemRows {
  public:
    // The row of that id, or null (also when no table is loaded).
    static const TbWeaponData* FindWeapon(int id);
    static const TbEquipmentData* FindEquipment(int id);
    // Every weapon row in table order, or null when the weapon table is not loaded.
    static const std::vector<std::unique_ptr<TbWeaponData>>* WeaponRows();

    // Replaces the weapon rows and refills the smelting map from them, as the table loader does.
    static void SetWeapons(std::vector<TbWeaponData> rows);
    static void SetEquipments(std::vector<TbEquipmentData> rows);
    // Unloads both tables and empties the smelting map.
    static void Clear();
};
