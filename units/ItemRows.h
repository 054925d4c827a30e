// The weapon and armour rows that the item rules read, by id and in table order: the registry's
// weapon and armour tables (GameGloble::weapons, GameGloble::equipments).
//
// SetWeapons and SetEquipments replace a table's rows with given ones, for tests that need a small
// table of their own; the smelting map is the weapon-table loader's to fill and is left alone.
// Main thread only; rows live until replaced.
#pragma once

#include <memory>
#include <vector>

#include "data/ItemTables.h"

class ItemRows {
  public:
    // The row of that id, or null (also when no table is loaded).
    static const TbWeaponData* FindWeapon(int id);
    static const TbEquipmentData* FindEquipment(int id);
    // Every weapon row in table order, or null when the weapon table is not loaded.
    static const TbWeapons::RowList* WeaponRows();

    // Replace the table's rows (test use; a duplicate id keeps the first row's key, as the loader does).
    static void SetWeapons(std::vector<TbWeaponData> rows);
    static void SetEquipments(std::vector<TbEquipmentData> rows);
    // Unloads both tables and empties the smelting map.
    static void Clear();
};
