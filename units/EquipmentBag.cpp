/*
 * Keeps armour pieces in the per-id lists of DataList and finds them by Code within an id. A piece
 * enters through the AddEquipment that takes a shared pointer; the other form and Push both call
 * it, so the sort is redone however pieces arrive.
 */
#include "units/EquipmentBag.h"

#include <algorithm>

bool EquipmentBag::AddEquipment(int ID, int level) {
    (void)level;
    // -1 isn't above 0, so the constructor draws a new Code.
    return AddEquipment(std::make_shared<EquipmentData>(ID, 1, -1));
}

bool EquipmentBag::AddEquipment(const std::shared_ptr<EquipmentData>& data) {
    if (!data)
        return false;
    const bool added = Set(data->ID, data, false);
    ItemsRef list = Get(data->ID);
    // Runs even when nothing was added, as a held piece may have gained experience since. ExpSum
    // 40, 90, 40 becomes 90, 40, 40, the two 40s in their old order.
    std::stable_sort(list->begin(), list->end(),
                     [](const std::shared_ptr<EquipmentData>& a, const std::shared_ptr<EquipmentData>& b) {
                         return a->ExpSum > b->ExpSum;
                     });
    return added;
}

bool EquipmentBag::RemoveEquipment(int ID, int eq_Code) {
    ItemsRef list = Get(ID);
    if (!list)
        return false;
    auto it = std::find_if(list->begin(), list->end(), [&](const std::shared_ptr<EquipmentData>& piece) {
        return piece->Code == eq_Code;
    });
    if (it == list->end())
        return false;
    list->erase(it);
    return true;
}

std::shared_ptr<EquipmentData> EquipmentBag::GetEquipment(int ID, int eq_Code) const {
    ItemsRef list = Get(ID);
    if (!list)
        return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [&](const std::shared_ptr<EquipmentData>& piece) {
        return piece->Code == eq_Code;
    });
    return it == list->end() ? nullptr : *it;
}

void EquipmentBag::Push(const Lists& lists) {
    for (const ItemsRef& list : lists) {
        if (!list)
            continue;
        for (const std::shared_ptr<EquipmentData>& piece : *list)
            AddEquipment(piece);
    }
}
