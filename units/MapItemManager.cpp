#include "units/MapItemManager.h"

#include <algorithm>
#include <optional>
#include <random>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace {

struct Layout {
    std::optional<std::string> root;
    bool editor = false;
    std::vector<std::unique_ptr<MapItemObject>> items;  // placement order
    std::vector<MapItemObject*> slots;                  // [x, y, z]
    std::vector<int> maxY;                              // [x, z]
    int sizeX = 0;
    int sizeY = 0;
    int sizeZ = 0;
    std::mt19937 random{std::random_device{}()};

    size_t Slot(int x, int y, int z) const {
        return (static_cast<size_t>(x) * sizeY + static_cast<size_t>(y)) * sizeZ + static_cast<size_t>(z);
    }
    size_t Column(int x, int z) const { return static_cast<size_t>(x) * sizeZ + static_cast<size_t>(z); }
    void Allocate() {
        slots.assign(static_cast<size_t>(sizeX) * sizeY * sizeZ, nullptr);
        maxY.assign(static_cast<size_t>(sizeX) * sizeZ, 0);
    }
    void Erase(MapItemObject* item) {
        std::erase_if(items, [item](const std::unique_ptr<MapItemObject>& p) { return p.get() == item; });
    }
    uint8_t RandomRotate() { return static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 2)(random)); }
};

Layout& L() {
    static Layout layout;
    return layout;
}

struct LatticePos {
    int x, y, z;
};

LatticePos Truncate(const WorldPos& p) {
    return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)};
}

MapItemObject* Place(const MapItemTemplate& /*item*/, const MapItemRow* row, WorldPos pos, uint8_t rotate,
                     LatticePos at) {
    Layout& l = L();
    auto object = std::make_unique<MapItemObject>();
    // The template gives the object; its component renames it after the row on first run.
    object->name = row->AssetName;
    object->position = pos;
    object->rotationY = rotate * 90.0f;
    object->mapItem = {row, rotate};
    MapItemObject* placed = object.get();
    l.items.push_back(std::move(object));
    l.slots[l.Slot(at.x, at.y, at.z)] = placed;
    return placed;
}

bool RefuseWithoutRow(const MapItemRow* row, const char* operation) {
    if (row != nullptr)
        return false;
    engine::Log::Warning(fmt::format("[Error] MapItemManager {0} without a map item row", operation));
    return true;
}

}  // namespace

void MapItemManager::Init(bool editor) {
    Layout& l = L();
    if (!l.root)
        l.root = "MapItems";
    l.editor = editor;
}

bool MapItemManager::IsEditor() {
    return L().editor;
}
const std::string* MapItemManager::root() {
    return L().root ? &*L().root : nullptr;
}

void MapItemManager::ResetSize(int sizeX, int sizeY, int sizeZ) {
    Layout& l = L();
    l.sizeX = std::max(sizeX, 0);
    l.sizeY = std::max(sizeY, 0);
    l.sizeZ = std::max(sizeZ, 0);
    l.Allocate();
}

bool MapItemManager::ChangeSize(int sizeX, int sizeZ, WorldPos offset) {
    Layout& l = L();
    if (!l.editor)
        return false;
    l.sizeX = std::max(sizeX, 0);
    l.sizeZ = std::max(sizeZ, 0);
    l.Allocate();
    for (auto& item : l.items) {
        item->position = {item->position.x + offset.x, item->position.y + offset.y,
                          item->position.z + offset.z};
        const LatticePos at = Truncate(item->position);
        // An item shifted outside the new size stays placed but is in no slot.
        if (!CheckInSize(at.x, at.y, at.z))
            continue;
        l.slots[l.Slot(at.x, at.y, at.z)] = item.get();
        int& height = l.maxY[l.Column(at.x, at.z)];
        height = std::max(height, at.y);
    }
    return true;
}

void MapItemManager::Clear() {
    Layout& l = L();
    l.items.clear();
    std::fill(l.slots.begin(), l.slots.end(), nullptr);
}

const std::vector<std::unique_ptr<MapItemObject>>& MapItemManager::lstItems() {
    return L().items;
}
int MapItemManager::sizeX() {
    return L().sizeX;
}
int MapItemManager::sizeY() {
    return L().sizeY;
}
int MapItemManager::sizeZ() {
    return L().sizeZ;
}

bool MapItemManager::CheckInSize(int x, int y, int z) {
    const Layout& l = L();
    return x >= 0 && x < l.sizeX && y >= 0 && y < l.sizeY && z >= 0 && z < l.sizeZ;
}

MapItemObject* MapItemManager::GetItem(int x, int y, int z) {
    return CheckInSize(x, y, z) ? L().slots[L().Slot(x, y, z)] : nullptr;
}

int MapItemManager::ColumnHeight(int x, int z) {
    if (!CheckInSize(x, 0, z))
        return 0;
    return L().maxY[L().Column(x, z)];
}

int MapItemManager::GetMaxY(int x, int z) {
    if (!CheckInSize(x, 0, z))
        return 0;
    const int height = ColumnHeight(x, z);
    const MapItemObject* top = GetItem(x, height, z);
    if (top == nullptr)
        return height;
    return top->mapItem.dataMapItem != nullptr && top->mapItem.dataMapItem->HaveCollider ? height
                                                                                         : height - 1;
}

int MapItemManager::GetMaxY(GridCell cell) {
    return GetMaxY(cell.x, cell.y);
}

WorldPos MapItemManager::GetLandPos(GridCell cell) {
    return {static_cast<float>(cell.x), static_cast<float>(GetMaxY(cell) + 1), static_cast<float>(cell.y)};
}

WorldPos MapItemManager::GetLandPos(const WorldPos& pos) {
    return GetLandPos(ToMapPos(pos));
}

GridCell MapItemManager::ToMapPos(const WorldPos& pos) {
    return CellOfWorld(pos);
}

WorldPos MapItemManager::ToWorldPos(GridCell cell) {
    return GetLandPos(cell);
}

void MapItemManager::AddItem(const MapItemTemplate& item, const MapItemRow* row, WorldPos pos,
                             uint8_t rotate) {
    if (RefuseWithoutRow(row, "AddItem"))
        return;
    const LatticePos at = Truncate(pos);
    if (!CheckInSize(at.x, at.y, at.z))
        return;
    Layout& l = L();
    if (MapItemObject* old = l.slots[l.Slot(at.x, at.y, at.z)])
        l.Erase(old);
    MapItemObject* placed = Place(item, row, pos, rotate, at);
    int& height = l.maxY[l.Column(at.x, at.z)];
    height = std::max(height, at.y);
    if (l.editor)
        placed->hasCollider = true;
}

void MapItemManager::ReplaceItem(const MapItemTemplate& item, const MapItemRow* row, WorldPos pos,
                                 uint8_t rotate) {
    if (RefuseWithoutRow(row, "ReplaceItem"))
        return;
    const LatticePos at = Truncate(pos);
    if (!CheckInSize(at.x, at.y, at.z))
        return;
    Layout& l = L();
    MapItemObject* old = l.slots[l.Slot(at.x, at.y, at.z)];
    if (old == nullptr)
        return;
    l.Erase(old);
    Place(item, row, pos, rotate, at)->hasCollider = true;
}

namespace {

template <class PlaceOne>
void PlaceSquare(WorldPos pos, int size, uint8_t rotate, PlaceOne placeOne) {
    Layout& l = L();
    if (size <= 0) {
        placeOne(pos, rotate > 3 ? l.RandomRotate() : rotate);
        return;
    }
    for (int dx = -size; dx <= size; ++dx) {
        for (int dz = -size; dz <= size; ++dz) {
            placeOne(WorldPos{pos.x + dx, pos.y, pos.z + dz}, rotate > 3 ? l.RandomRotate() : rotate);
        }
    }
}

}  // namespace

void MapItemManager::AddItems(const MapItemTemplate& item, const MapItemRow* row, WorldPos pos, int size,
                              uint8_t rotate) {
    PlaceSquare(pos, size, rotate, [&](WorldPos p, uint8_t r) { AddItem(item, row, p, r); });
}

void MapItemManager::ReplaceItems(const MapItemTemplate& item, const MapItemRow* row, WorldPos pos, int size,
                                  uint8_t rotate) {
    PlaceSquare(pos, size, rotate, [&](WorldPos p, uint8_t r) { ReplaceItem(item, row, p, r); });
}

void MapItemManager::RemoveItem(MapItemObject* item) {
    if (item == nullptr)
        return;
    Layout& l = L();
    const LatticePos at = Truncate(item->position);
    if (CheckInSize(at.x, at.y, at.z) && l.slots[l.Slot(at.x, at.y, at.z)] == item) {
        l.slots[l.Slot(at.x, at.y, at.z)] = nullptr;
        // The column keeps the height of its highest remaining item, whatever level was removed.
        int height = 0;
        for (int y = l.sizeY - 1; y >= 0; --y) {
            if (l.slots[l.Slot(at.x, y, at.z)] != nullptr) {
                height = y;
                break;
            }
        }
        l.maxY[l.Column(at.x, at.z)] = height;
    }
    l.Erase(item);
}

void MapItemManager::RemoveItems(MapItemObject* item, int size) {
    if (item == nullptr)
        return;
    const LatticePos at = Truncate(item->position);
    for (int dx = -size; dx <= size; ++dx) {
        for (int dz = -size; dz <= size; ++dz) {
            if (MapItemObject* found = GetItem(at.x + dx, at.y, at.z + dz))
                RemoveItem(found);
        }
    }
}

bool MapItemManager::CheckItemNeedActive(int x, int y, int z) {
    const MapItemObject* object = GetItem(x, y, z);
    if (object == nullptr)
        return true;
    if (object->mapItem.dataMapItem == nullptr)
        return false;
    return !object->mapItem.dataMapItem->CanOptimize;
}

bool MapItemManager::CheckItemAround(const MapItemObject& item) {
    const LatticePos p = Truncate(item.position);
    return CheckItemNeedActive(p.x, p.y + 1, p.z) || CheckItemNeedActive(p.x - 1, p.y, p.z) ||
           CheckItemNeedActive(p.x + 1, p.y, p.z) || CheckItemNeedActive(p.x, p.y, p.z - 1) ||
           CheckItemNeedActive(p.x, p.y, p.z + 1);
}

void MapItemManager::OptimizeItems(bool remove) {
    Layout& l = L();
    for (auto& item : l.items)
        item->active = CheckItemAround(*item);
    if (!remove)
        return;
    for (auto& item : l.items) {
        if (item->active)
            continue;
        const LatticePos at = Truncate(item->position);
        if (CheckInSize(at.x, at.y, at.z) && l.slots[l.Slot(at.x, at.y, at.z)] == item.get()) {
            l.slots[l.Slot(at.x, at.y, at.z)] = nullptr;
        }
    }
    std::erase_if(l.items, [](const std::unique_ptr<MapItemObject>& p) { return !p->active; });
}

void MapItemManager::ChangeUnnecessaryCollider(bool enabled) {
    for (auto& item : L().items) {
        if (item->mapItem.dataMapItem != nullptr && !item->mapItem.dataMapItem->HaveCollider) {
            item->colliderEnabled = enabled;
        }
    }
}
