// GameBag: the inventory inside a save record: stackable items per kind (id -> count), and the weapon
// and armour bags. The bags are live objects that are not saved: before a save RefreshInfo copies
// their per-id lists into WeaponBases and EquipmentDatas, and after a read RecoverData rebuilds them
// from those lists. The items in the lists are the bags' own shared objects. Changes go through the
// record manager's operations. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Dictionary.h"
#include "engine/reflect/Describe.h"
#include "units/EquipmentBag.h"
#include "units/WeaponBag.h"

class GameBag {
  public:
    template <class T>
    using SavedLists = std::optional<std::vector<std::optional<std::vector<std::shared_ptr<T>>>>>;

    // In the order each item was first gained (an emptied entry's place goes to the next new one).
    engine::Dictionary<int, int> Materials;
    engine::Dictionary<int, int> Medicines;
    engine::Dictionary<int, int> Props;
    engine::Dictionary<int, int> Treasures;
    // Images of the bags written before saving; none until the first save.
    SavedLists<WeaponBase> WeaponBases;
    SavedLists<EquipmentData> EquipmentDatas;
    // Not saved.
    WeaponBag weaponBag;
    EquipmentBag equipmentBag;

    void RefreshInfo();
    void RecoverData();
    // One more of the treasure, without a table check (a hero taking it off).
    void AddTreasures(int id);
    // One less when held (a hero putting it on); an id not held changes nothing.
    void RemoveTreasures(int id);
};

TAVREL_DESCRIBE(GameBag, "Game.GameBag", Materials, Medicines, Props, Treasures, WeaponBases, EquipmentDatas,
                (weaponBag, engine::reflect::NonSerialized{}),
                (equipmentBag, engine::reflect::NonSerialized{}))
