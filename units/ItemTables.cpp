/*
 * Holds the weapon and armour rows in two vectors, searches them by id, and derives the smelting
 * map from the weapon rows. Row pointers lead into those vectors, so they are good only until the
 * next Set call for that table or Clear.
 */
#include "units/ItemTables.h"

#include <algorithm>
#include <memory>

#include "units/WeaponManager.h"

namespace {

std::unique_ptr<std::vector<TbWeaponData>> weaponRows;
std::unique_ptr<std::vector<TbEquipmentData>> equipmentRows;

template <class Row>
const Row* FindRow(const std::unique_ptr<std::vector<Row>>& rows, int id) {
    if (!rows)
        return nullptr;
    // A linear search: with a duplicate id the first row wins.
    auto it = std::find_if(rows->begin(), rows->end(), [id](const Row& row) { return row.ID == id; });
    return it == rows->end() ? nullptr : &*it;
}

}  // namespace

const TbWeaponData* ItemTables::FindWeapon(int id) {
    return FindRow(weaponRows, id);
}

const TbEquipmentData* ItemTables::FindEquipment(int id) {
    return FindRow(equipmentRows, id);
}

const std::vector<TbWeaponData>* ItemTables::WeaponRows() {
    return weaponRows.get();
}

void ItemTables::SetWeapons(std::vector<TbWeaponData> rows) {
    weaponRows = std::make_unique<std::vector<TbWeaponData>>(std::move(rows));
    // Emptied first, so that no result of the former rows stays behind.
    WeaponManager::WeaponSmiltResultInfo.clear();
    for (const TbWeaponData& row : *weaponRows) {
        if (row.getNeedWeaponID <= 0)
            continue;
        // Rows 5 and 6 that both need weapon 3 give 3 -> {5, 6}; a repeated row id is listed once.
        std::vector<int>& results = WeaponManager::WeaponSmiltResultInfo[row.getNeedWeaponID];
        if (std::find(results.begin(), results.end(), row.ID) == results.end())
            results.push_back(row.ID);
    }
}

void ItemTables::SetEquipments(std::vector<TbEquipmentData> rows) {
    equipmentRows = std::make_unique<std::vector<TbEquipmentData>>(std::move(rows));
}

void ItemTables::Clear() {
    weaponRows.reset();
    equipmentRows.reset();
    WeaponManager::WeaponSmiltResultInfo.clear();
}
