/*
 * Reads the registry's weapon and armour tables by id or in table order, and swaps a table's whole
 * contents for given rows.
 */
#include "units/ItemRows.h"

#include "data/GameGloble.h"
#include "units/WeaponManager.h"

namespace {

template <class Row>
void Replace(GameTable<Row>& table, std::vector<Row> rows) {
    table.Clear();
    for (Row& row : rows) {
        // Each row gets its own heap object, so its address holds when the pointer moves into
        // Items. The key must be added first: after the move, owned is null.
        auto owned = std::make_unique<Row>(std::move(row));
        table.AddItem(owned->ID, owned.get());
        table.Items.push_back(std::move(owned));
    }
}

}  // namespace

const TbWeaponData* ItemRows::FindWeapon(int id) {
    return GameGloble::weapons.Find(id);
}

const TbEquipmentData* ItemRows::FindEquipment(int id) {
    return GameGloble::equipments.Find(id);
}

const TbWeapons::RowList* ItemRows::WeaponRows() {
    // A table without rows counts as not loaded.
    return GameGloble::weapons.Items.empty() ? nullptr : &GameGloble::weapons.Items;
}

void ItemRows::SetWeapons(std::vector<TbWeaponData> rows) {
    Replace(GameGloble::weapons, std::move(rows));
}

void ItemRows::SetEquipments(std::vector<TbEquipmentData> rows) {
    Replace(GameGloble::equipments, std::move(rows));
}

void ItemRows::Clear() {
    Replace(GameGloble::weapons, {});
    Replace(GameGloble::equipments, {});
    WeaponManager::WeaponSmiltResultInfo.clear();
}
