// WeaponManager: the weapon factory and the smelting rules. Smelting (熔炼) turns a weapon at the end
// of its growth into another weapon id; the target row names the old weapon it needs (id, level,
// count) and the material (id, count). Refusals are answered as false, 0, none or an empty list and
// logged by the caller. All static; WeaponSmiltResultInfo is filled once when the weapon table loads
// and lives for the run. Main thread only.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/reflect/Describe.h"
#include "framework/GameTypes.h"
#include "units/WeaponBase.h"

// One thing smelting consumes.
struct WeaponSmeltNeedItemInfo {
    GameItemType type = GameItemType::None;
    int itemID = 0;
    // The required weapon level; 0 for a material.
    int level = 0;
    int count = 0;
};

class WeaponManager {
  public:
    // Weapon id → the ids it can be smelted into, in weapon-table order.
    static inline std::unordered_map<int, std::vector<int>> WeaponSmiltResultInfo;

    // Factory and the player's bag.
    static std::shared_ptr<WeaponBase> CreateWeapon(int weaponID, int level);
    static std::shared_ptr<WeaponBase> CreateWeaponInBag(int weaponID);
    static void CreateWeaponsInBag(int weaponID, int count);
    static void PutWeaponToBag(const std::shared_ptr<WeaponBase>& weapon);
    static std::shared_ptr<WeaponBase> FindWeaponByGuid(int guid);
    // The gold is the caller's business.
    static bool SellWeapon(int weaponGuid);

    // Smelting.
    // The first weapon row (table order) that smelts from oldWeaponID and that actorID may own; 0 if none.
    static int FindCanSmeltWeaponID(int oldWeaponID, int actorID);
    // What smelting into targetWeaponID consumes: the old weapon, then the material.
    static std::vector<WeaponSmeltNeedItemInfo> GetWeaponSmeltInfo(int targetWeaponID);
    // Turns weapon into newWeaponID at the configured start level and experience.
    static bool WeaponSmelt(const std::shared_ptr<WeaponBase>& weapon, int newWeaponID);
};
