// The block layout of a battle map's scenery: map items placed on an integer lattice (x, height
// level, z), the height of every column, and where a unit stands on a cell (GetLandPos).
//
// The battle engine sizes the lattice at each map load (map width, 10, map height), places every item
// of the map file and then hides (and frees) the blocks that cannot be seen; placement, moves, the
// cursor and the camera ask for standing positions. The editing operations serve a map editor only.
// The manager owns the placed items until Clear or their removal. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "units/GridTypes.h"

// The map-item row the layout reads. Binding point, not yet complete: becomes the map-item table's row,
// whose columns carry these names.
struct MapItemRow {
    int ID = 0;
    std::string AssetName;
    bool CanOptimize = false;   // hides the neighbours it covers
    bool HaveCollider = false;  // units stand on it; false when they stand in it
};

// What a placed item is made from. Binding point, not yet complete: becomes the engine's object template.
struct MapItemTemplate {
    std::string name;
};

// The component on each placed item.
struct MapItem {
    const MapItemRow* dataMapItem = nullptr;
    uint8_t Rotate = 0;  // quarter turns about the vertical axis
};

// A placed item's scene object. Binding point, not yet complete: becomes an engine scene object under
// the root "MapItems".
struct MapItemObject {
    std::string name;
    WorldPos position;
    float rotationY = 0;  // degrees about the vertical axis
    bool active = true;
    bool hasCollider = false;  // a box collision volume centred at (0, 0.5, 0) in its own space
    bool colliderEnabled = true;
    MapItem mapItem;
};

class MapItemManager {
  public:
    static void Init(bool editor);
    static bool IsEditor();
    static const std::string* root();  // name of the parent of every placed item; none before Init
    static void ResetSize(int sizeX, int sizeY, int sizeZ);
    static bool ChangeSize(int sizeX, int sizeZ, WorldPos offset);
    static void Clear();
    static const std::vector<std::unique_ptr<MapItemObject>>& lstItems();
    static int sizeX();
    static int sizeY();
    static int sizeZ();

    // ---- lookups ----
    static bool CheckInSize(int x, int y, int z);
    static MapItemObject* GetItem(int x, int y, int z);  // none outside or on an empty slot
    static int ColumnHeight(int x, int z);               // highest level holding an item; 0 when none
    // Standing level of a column (a unit stands at this + 1); 0 outside the lattice.
    static int GetMaxY(int x, int z);
    static int GetMaxY(GridCell cell);
    static WorldPos GetLandPos(GridCell cell);
    static WorldPos GetLandPos(const WorldPos& pos);
    static GridCell ToMapPos(const WorldPos& pos);
    static WorldPos ToWorldPos(GridCell cell);

    // ---- placing and removing (rotate above 3 in the square forms: a random 0, 1 or 2 per item) ----
    static void AddItem(const MapItemTemplate& item, const MapItemRow* row, WorldPos pos, uint8_t rotate);
    static void AddItems(const MapItemTemplate& item, const MapItemRow* row, WorldPos pos, int size,
                         uint8_t rotate);
    static void ReplaceItem(const MapItemTemplate& item, const MapItemRow* row, WorldPos pos, uint8_t rotate);
    static void ReplaceItems(const MapItemTemplate& item, const MapItemRow* row, WorldPos pos, int size,
                             uint8_t rotate);
    static void RemoveItem(MapItemObject* item);
    static void RemoveItems(MapItemObject* item, int size);

    // Writes every placed item with a row into a map file object (anything with the map file's
    // AddMapItem(itemID, x, y, z, rotate)).
    template <class MapData>
    static void SaveToData(MapData& mapData) {
        for (const auto& item : lstItems()) {
            if (item->mapItem.dataMapItem == nullptr)
                continue;
            mapData.AddMapItem(item->mapItem.dataMapItem->ID, item->position.x, item->position.y,
                               item->position.z, item->mapItem.Rotate);
        }
    }

    // ---- hiding covered blocks ----
    static bool CheckItemNeedActive(int x, int y, int z);
    static bool CheckItemAround(const MapItemObject& item);
    static void OptimizeItems(bool remove);
    static void ChangeUnnecessaryCollider(bool enabled);
};
