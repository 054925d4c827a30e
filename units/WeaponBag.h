// WeaponBag: the player's weapons that no hero carries, by weapon id, each id's weapons in the order
// they came. Weapons of one id are told apart by WeaponGuid. It lives in the save record's inventory,
// which rebuilds it with Push after reading a record; the record manager is the only code that
// changes it for the rest of the game. Main thread only.
#pragma once

#include <memory>

#include "framework/DataList.h"
#include "units/WeaponBase.h"

class WeaponBag : public DataList<int, std::shared_ptr<WeaponBase>> {
  public:
    // False when that very weapon is already in the bag.
    bool AddWeapon(const std::shared_ptr<WeaponBase>& weapon);
    // Removes the first weapon of weapon's id with weapon's guid.
    bool RemoveWeapon(std::shared_ptr<WeaponBase> weapon);
    std::shared_ptr<WeaponBase> GetWeapon(int weaponGUID) const;
    // Consumes count weapons of that id and exact level, first come first; none when too few.
    bool DepleteWeapon(int weaponID, int level, int count);
    // Inner lists need not be grouped by id.
    void Push(const Lists& lists) override;
};
