#include "units/ItemRows.h"

#include <algorithm>
#include <memory>

#include "units/WeaponManager.h"

namespace {

template <class Row>
using Rows = std::vector<std::unique_ptr<Row>>;

std::unique_ptr<Rows<TbWeaponData>> weaponRows;
std::unique_ptr<Rows<TbEquipmentData>> equipmentRows;

// The first row of that id, as the tables keep the first of duplicate keys.
template <class Row>
const Row* FindRow(const std::unique_ptr<Rows<Row>>& rows, int id) {
    if (!rows)
        return nullptr;
    auto it = std::find_if(rows->begin(), rows->end(), [id](const auto& row) { return row->ID == id; });
    return it == rows->end() ? nullptr : it->get();
}

template <class Row>
std::unique_ptr<Rows<Row>> Own(std::vector<Row> rows) {
    auto owned = std::make_unique<Rows<Row>>();
    for (Row& row : rows)
        owned->push_back(std::make_unique<Row>(std::move(row)));
    return owned;
}

}  // namespace

const TbWeaponData* ItemRows::FindWeapon(int id) {
    return FindRow(weaponRows, id);
}

const TbEquipmentData* ItemRows::FindEquipment(int id) {
    return FindRow(equipmentRows, id);
}

const std::vector<std::unique_ptr<TbWeaponData>>* ItemRows::WeaponRows() {
    return weaponRows.get();
}

void ItemRows::SetWeapons(std::vector<TbWeaponData> rows) {
    weaponRows = Own(std::move(rows));
    WeaponManager::WeaponSmiltResultInfo.clear();
    for (const auto& row : *weaponRows) {
        if (row->getNeedWeaponID <= 0)
            continue;
        std::vector<int>& results = WeaponManager::WeaponSmiltResultInfo[row->getNeedWeaponID];
        if (std::find(results.begin(), results.end(), row->ID) == results.end())
            results.push_back(row->ID);
    }
}

void ItemRows::SetEquipments(std::vector<TbEquipmentData> rows) {
    equipmentRows = Own(std::move(rows));
}

void ItemRows::Clear() {
    weaponRows.reset();
    equipmentRows.reset();
    WeaponManager::WeaponSmiltResultInfo.clear();
}
