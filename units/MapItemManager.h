// The block layout of a battle map's scenery: map items placed on an integer lattice (x, height
// level, z), the height of every column, and where a unit stands on a cell (GetLandPos).
//
// The battle engine sizes the lattice at each map load (map width, 10, map height), places every item
// of the map file and then hides (and frees) the blocks that cannot be seen; placement, moves, the
// cursor and the camera ask for standing positions. The editing operations serve a map editor only.
// Placed items are engine scene objects built from their template under the root "MapItems", each
// with a MapItem component; a destroyed item's slot counts as empty. Items are destroyed at once
// (DestroyImmediate), so the lattice never holds an item that is on its way out. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "data/DbMapData.h"
#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "units/GridTypes.h"

// The component on each placed item: its row of the map-item table and the quarter turns about the
// vertical axis it was placed with. When it first runs with a row, its object takes the row's
// AssetName as its name.
class MapItem : public engine::Behaviour {
  public:
    MapItem() = default;
    MapItem(const TbMapItemData* row, uint8_t rotate) : dataMapItem(row), Rotate(rotate) {}

    const TbMapItemData* dataMapItem = nullptr;
    uint8_t Rotate = 0;

    void Awake() override;
};

// The box-shaped collision volume an item gets in the editor: one unit a side, centred at (0, 0.5, 0)
// in the item's own space; rays pick the item through it, and its enabled switch is the volume's.
class MapItemCollider : public engine::BoxCollider {
  public:
    MapItemCollider() { center = {0, 0.5f, 0}; }
};

class MapItemManager {
  public:
    // The templates of the map items: one registered template (engine::Templates) for each template
    // entry of the catalog list "MapItems", under the entry's target, so that a map-item row's
    // AssetName loads by key. Start-up calls it once the catalog is read; each builds an empty object
    // named after its key. The game's start-up then registers the generated looks (MapItemLooks)
    // under the same keys, so these plain objects serve only programs that load no looks.
    static void RegisterTemplates();
    static void Init(bool editor);
    static bool IsEditor();
    static engine::GameObject* root();  // parent of every placed item; none before Init
    static void ResetSize(int sizeX, int sizeY, int sizeZ);
    static bool ChangeSize(int sizeX, int sizeZ, engine::Vector3 offset);
    static void Clear();
    // Placement order; an entry tests false once its item is destroyed from outside.
    static const std::vector<engine::Ref<engine::GameObject>>& lstItems();
    static int sizeX();
    static int sizeY();
    static int sizeZ();

    // ---- lookups ----
    static bool CheckInSize(int x, int y, int z);
    static engine::GameObject* GetItem(int x, int y, int z);  // none outside or on an empty slot
    static int ColumnHeight(int x, int z);                    // highest level holding an item; 0 when none
    // Standing level of a column (a unit stands at this + 1); 0 outside the lattice.
    static int GetMaxY(int x, int z);
    static int GetMaxY(GamePos cell);
    static engine::Vector3 GetLandPos(GamePos cell);
    static engine::Vector3 GetLandPos(const engine::Vector3& pos);
    static GamePos ToMapPos(const engine::Vector3& pos);
    static engine::Vector3 ToWorldPos(GamePos cell);

    // ---- placing and removing (rotate above 3 in the square forms: a random 0, 1 or 2 per item) ----
    // `item` is the object template (loaded by the row's AssetName) that each placed object is built
    // from; without a template, a row or a built object nothing is placed (one warning).
    static void AddItem(const engine::ObjectTemplate* item, const TbMapItemData* row, engine::Vector3 pos,
                        uint8_t rotate);
    static void AddItems(const engine::ObjectTemplate* item, const TbMapItemData* row, engine::Vector3 pos,
                         int size, uint8_t rotate);
    static void ReplaceItem(const engine::ObjectTemplate* item, const TbMapItemData* row, engine::Vector3 pos,
                            uint8_t rotate);
    static void ReplaceItems(const engine::ObjectTemplate* item, const TbMapItemData* row,
                             engine::Vector3 pos, int size, uint8_t rotate);
    static void RemoveItem(engine::GameObject* item);
    static void RemoveItems(engine::GameObject* item, int size);

    // Appends every placed item with a row to the map file's items, in placement order.
    static void SaveToData(DbMapData& mapData);

    // ---- hiding covered blocks ----
    static bool CheckItemNeedActive(int x, int y, int z);
    static bool CheckItemAround(const engine::GameObject& item);
    static void OptimizeItems(bool remove);
    static void ChangeUnnecessaryCollider(bool enabled);
};
