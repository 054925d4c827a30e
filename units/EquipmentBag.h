// EquipmentBag: the player's unworn armour, by armour id, each id's pieces sorted by ExpSum, highest
// first (a stable sort: pieces of equal ExpSum keep the order they came in, so a saved bag reads back
// the same). It lives in the save record's inventory, which rebuilds it with Push after reading a
// record. Main thread only.
#pragma once

#include <memory>

#include "framework/DataList.h"
#include "units/EquipmentData.h"

class EquipmentBag : public DataList<int, std::shared_ptr<EquipmentData>> {
  public:
    // A new level-1 piece of that id (whatever level says; every caller asks for 1).
    bool AddEquipment(int ID, int level);
    // False when that very piece is already held.
    bool AddEquipment(const std::shared_ptr<EquipmentData>& data);
    // Removes the first piece of that id with that code; an emptied list stays under its id.
    bool RemoveEquipment(int ID, int eq_Code);
    std::shared_ptr<EquipmentData> GetEquipment(int ID, int eq_Code) const;
    void Push(const Lists& lists) override;
};
