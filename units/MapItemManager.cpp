/*
 * Keeps the placed scene objects in three matching views: a list in placement order, an array with
 * one slot per lattice cell, and the highest level of each column. ResetSize has to run before
 * placing, because with no size every cell is outside and items are dropped without a word. Adding
 * and replacing check the input and the cell, build the object, and enter it in list and slot;
 * removing undoes this and lowers the column. Standing positions come from the column heights, and
 * OptimizeItems uses the slots to hide blocks covered by their neighbours.
 */
#include "units/MapItemManager.h"

#include "engine/core/Random.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/assets/Catalog.h"
#include "engine/core/Log.h"
#include "framework/RunReset.h"

namespace {

using engine::GameObject;
using engine::ObjectTemplate;
using engine::Ref;
using engine::Vector3;

struct Layout {
    Ref<GameObject> root;
    bool editor = false;
    std::vector<Ref<GameObject>> items;  // placement order
    std::vector<Ref<GameObject>> slots;  // [x, y, z]
    std::vector<int> maxY;               // [x, z]
    int sizeX = 0;
    int sizeY = 0;
    int sizeZ = 0;

    // With sizes 4 × 10 × 6, cell (1, 2, 3) is at (1 × 10 + 2) × 6 + 3 = 75. There is no bounds
    // test here, so callers ask CheckInSize first.
    size_t Slot(int x, int y, int z) const {
        return (static_cast<size_t>(x) * sizeY + static_cast<size_t>(y)) * sizeZ + static_cast<size_t>(z);
    }
    size_t Column(int x, int z) const { return static_cast<size_t>(x) * sizeZ + static_cast<size_t>(z); }
    // Empties every slot and column but leaves the item list alone: items already placed stay in
    // the scene, and ChangeSize enters them again.
    void Allocate() {
        slots.assign(static_cast<size_t>(sizeX) * sizeY * sizeZ, nullptr);
        maxY.assign(static_cast<size_t>(sizeX) * sizeZ, 0);
    }
    // Takes the item out of the list and destroys it; its slot then counts as empty.
    void Destroy(GameObject* item) {
        // Leaves the list before it is destroyed, and entries already dead go with it. The column
        // height is not touched; that is the caller's part.
        std::erase_if(items, [item](const Ref<GameObject>& r) { return r.get() == item || !r; });
        engine::DestroyImmediate(item);
    }
    // The engine's source, so that a seeded run builds the same map.
    uint8_t RandomRotate() { return static_cast<uint8_t>(engine::Random::Range(0, 3)); }
};

Layout& L() {
    static Layout layout;
    return layout;
}

struct LatticePos {
    int x, y, z;
};

// The cast drops the fraction towards zero: 2.9 gives 2, and -0.5 gives 0.
LatticePos Truncate(const Vector3& p) {
    return {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z)};
}

const TbMapItemData* RowOf(const GameObject& item) {
    const MapItem* component = item.GetComponent<MapItem>();
    return component != nullptr ? component->dataMapItem : nullptr;
}

// A new instance of the template under the root; null, with a warning, when the template builds nothing.
GameObject* Instance(const ObjectTemplate& item, const char* operation) {
    const Layout& l = L();
    GameObject* made = item.Build(l.root ? l.root->transform() : nullptr, false);
    if (made == nullptr)
        engine::Log::Warning(
            fmt::format("[Error] MapItemManager {0}: template {1} builds nothing", operation, item.name()));
    return made;
}

// Expects a cell inside the lattice whose former item is already destroyed. The object stands at
// the exact position, while the slot uses the truncated one. The column height is left to the
// caller.
GameObject* Place(GameObject* placed, const TbMapItemData* row, Vector3 pos, uint8_t rotate, LatticePos at) {
    Layout& l = L();
    placed->transform()->setPosition(pos);
    // Quarter turns to degrees: rotate 3 gives 270.
    placed->transform()->setEulerAngles({0, rotate * 90.0f, 0});
    placed->AddComponent<MapItem>(row, rotate);
    l.items.emplace_back(placed);
    l.slots[l.Slot(at.x, at.y, at.z)] = placed;
    return placed;
}

// True means that the caller must stop; the warning names the missing part, the template when both
// are missing.
bool Refuse(const ObjectTemplate* item, const TbMapItemData* row, const char* operation) {
    if (item != nullptr && row != nullptr)
        return false;
    engine::Log::Warning(fmt::format("[Error] MapItemManager {0} without a map item {1}", operation,
                                     item == nullptr ? "template" : "row"));
    return true;
}

}  // namespace

void MapItem::Awake() {
    if (dataMapItem != nullptr)
        gameObject()->setName(dataMapItem->AssetName);
}

void MapItemManager::RegisterTemplates() {
    for (const engine::CatalogEntry& entry : engine::Catalog::List("MapItems")) {
        if (entry.kind != engine::CatalogEntry::Kind::Template)
            continue;
        // The key is copied into the builder, which can run long after this loop has ended.
        engine::Templates::Register(entry.target, [name = entry.target](engine::Transform* parent) {
            return GameObject::Create(name, parent);
        });
    }
}

void MapItemManager::Init(bool editor) {
    Layout& l = L();
    // A second call keeps the root and its items and changes only the editor mode.
    if (!l.root) {
        l.root = GameObject::Create("MapItems");
        engine::DontDestroyOnLoad(l.root.get());
    }
    l.editor = editor;
}

bool MapItemManager::IsEditor() {
    return L().editor;
}
GameObject* MapItemManager::root() {
    return L().root.get();
}

// Negative sizes become 0. Items from before stay in the list but are in no slot, so Clear comes
// first when a new map is loaded.
void MapItemManager::ResetSize(int sizeX, int sizeY, int sizeZ) {
    Layout& l = L();
    l.sizeX = std::max(sizeX, 0);
    l.sizeY = std::max(sizeY, 0);
    l.sizeZ = std::max(sizeZ, 0);
    l.Allocate();
}

// Works in the editor only and keeps the number of levels. Slots and heights are rebuilt from the
// shifted positions: with offset (1, 0, 0) the item of cell (2, 0, 3) moves to (3, 0, 3).
bool MapItemManager::ChangeSize(int sizeX, int sizeZ, Vector3 offset) {
    Layout& l = L();
    if (!l.editor)
        return false;
    l.sizeX = std::max(sizeX, 0);
    l.sizeZ = std::max(sizeZ, 0);
    l.Allocate();
    for (const Ref<GameObject>& item : l.items) {
        if (!item)
            continue;
        engine::Transform* t = item->transform();
        t->setPosition(t->position() + offset);
        const LatticePos at = Truncate(t->position());
        // An item shifted outside the new size stays placed but is in no slot.
        if (!CheckInSize(at.x, at.y, at.z))
            continue;
        l.slots[l.Slot(at.x, at.y, at.z)] = item;
        int& height = l.maxY[l.Column(at.x, at.z)];
        height = std::max(height, at.y);
    }
    return true;
}

void MapItemManager::Clear() {
    Layout& l = L();
    // The list is emptied before anything is destroyed, so code that runs during a destruction
    // finds no dying item in it.
    std::vector<Ref<GameObject>> items = std::move(l.items);
    l.items.clear();
    for (const Ref<GameObject>& item : items) {
        if (item)
            engine::DestroyImmediate(item.get());
    }
    // No column holds an item any more, so every cell stands at the ground.
    std::fill(l.maxY.begin(), l.maxY.end(), 0);
}

const std::vector<Ref<GameObject>>& MapItemManager::lstItems() {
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

GameObject* MapItemManager::GetItem(int x, int y, int z) {
    return CheckInSize(x, y, z) ? L().slots[L().Slot(x, y, z)].get() : nullptr;
}

// Level 0 is the answer both for an empty column and for one with a single item on the ground;
// GetItem tells them apart.
int MapItemManager::ColumnHeight(int x, int z) {
    if (!CheckInSize(x, 0, z))
        return 0;
    return L().maxY[L().Column(x, z)];
}

// A top item at level 2 with HaveCollider gives 2, and a unit stands at 3. Without it, or without
// a row, the result is 1: the unit stands at 2, in the item's own level. An empty column gives 0.
int MapItemManager::GetMaxY(int x, int z) {
    if (!CheckInSize(x, 0, z))
        return 0;
    const int height = ColumnHeight(x, z);
    const GameObject* top = GetItem(x, height, z);
    if (top == nullptr)
        return height;
    const TbMapItemData* row = RowOf(*top);
    return row != nullptr && row->HaveCollider ? height : height - 1;
}

int MapItemManager::GetMaxY(GamePos cell) {
    return GetMaxY(cell.X, cell.Y);
}

Vector3 MapItemManager::GetLandPos(GamePos cell) {
    return cell.GetVector3(static_cast<float>(GetMaxY(cell) + 1));
}

Vector3 MapItemManager::GetLandPos(const Vector3& pos) {
    return GetLandPos(ToMapPos(pos));
}

GamePos MapItemManager::ToMapPos(const Vector3& pos) {
    return GamePos(pos);
}

Vector3 MapItemManager::ToWorldPos(GamePos cell) {
    return GetLandPos(cell);
}

void MapItemManager::AddItem(const ObjectTemplate* item, const TbMapItemData* row, Vector3 pos,
                             uint8_t rotate) {
    if (Refuse(item, row, "AddItem"))
        return;
    const LatticePos at = Truncate(pos);
    if (!CheckInSize(at.x, at.y, at.z))
        return;
    // Built before the old item goes, so a template that builds nothing leaves the cell as it was.
    GameObject* placed = Instance(*item, "AddItem");
    if (placed == nullptr)
        return;
    Layout& l = L();
    if (GameObject* old = l.slots[l.Slot(at.x, at.y, at.z)].get())
        l.Destroy(old);
    Place(placed, row, pos, rotate, at);
    int& height = l.maxY[l.Column(at.x, at.z)];
    // An item placed below the top does not lower the column.
    height = std::max(height, at.y);
    if (l.editor)
        placed->AddComponent<MapItemCollider>();
}

void MapItemManager::ReplaceItem(const ObjectTemplate* item, const TbMapItemData* row, Vector3 pos,
                                 uint8_t rotate) {
    if (Refuse(item, row, "ReplaceItem"))
        return;
    const LatticePos at = Truncate(pos);
    if (!CheckInSize(at.x, at.y, at.z))
        return;
    // Only an occupied cell is replaced. The level was already filled, so the column height needs
    // no update.
    Layout& l = L();
    GameObject* old = l.slots[l.Slot(at.x, at.y, at.z)].get();
    if (old == nullptr)
        return;
    GameObject* placed = Instance(*item, "ReplaceItem");
    if (placed == nullptr)
        return;
    l.Destroy(old);
    Place(placed, row, pos, rotate, at)->AddComponent<MapItemCollider>();
}

namespace {

// Size 1 covers 3 × 3 cells around pos, all at its level; 0 or less means the single cell. A
// random turn is drawn for each cell before the cell is checked, so cells outside the lattice use
// up draws too.
template <class PlaceOne>
void PlaceSquare(Vector3 pos, int size, uint8_t rotate, PlaceOne placeOne) {
    Layout& l = L();
    if (size <= 0) {
        placeOne(pos, rotate > 3 ? l.RandomRotate() : rotate);
        return;
    }
    for (int dx = -size; dx <= size; ++dx) {
        for (int dz = -size; dz <= size; ++dz) {
            placeOne(Vector3{pos.x + dx, pos.y, pos.z + dz}, rotate > 3 ? l.RandomRotate() : rotate);
        }
    }
}

}  // namespace

void MapItemManager::AddItems(const ObjectTemplate* item, const TbMapItemData* row, Vector3 pos, int size,
                              uint8_t rotate) {
    PlaceSquare(pos, size, rotate, [&](Vector3 p, uint8_t r) { AddItem(item, row, p, r); });
}

void MapItemManager::ReplaceItems(const ObjectTemplate* item, const TbMapItemData* row, Vector3 pos, int size,
                                  uint8_t rotate) {
    PlaceSquare(pos, size, rotate, [&](Vector3 p, uint8_t r) { ReplaceItem(item, row, p, r); });
}

void MapItemManager::RemoveItem(GameObject* item) {
    const Ref<GameObject> live(item);
    if (!live)
        return;
    Layout& l = L();
    const LatticePos at = Truncate(item->transform()->position());
    // After ChangeSize an item can be in no slot, or another item can hold its cell. Then only the
    // list entry and the object go, and the column stays as it is.
    if (CheckInSize(at.x, at.y, at.z) && l.slots[l.Slot(at.x, at.y, at.z)] == live) {
        l.slots[l.Slot(at.x, at.y, at.z)] = nullptr;
        // The column keeps the height of its highest remaining item, whatever level was removed.
        int height = 0;
        // With items at levels 0, 1 and 3, removing the one at 3 finds 1, and removing the one at
        // 1 leaves 3.
        for (int y = l.sizeY - 1; y >= 0; --y) {
            if (l.slots[l.Slot(at.x, y, at.z)]) {
                height = y;
                break;
            }
        }
        l.maxY[l.Column(at.x, at.z)] = height;
    }
    l.Destroy(item);
}

void MapItemManager::RemoveItems(GameObject* item, int size) {
    const Ref<GameObject> live(item);
    if (!live)
        return;
    // Read before the loop, because the given item is itself destroyed when the loop reaches its
    // cell. A negative size removes nothing.
    const LatticePos at = Truncate(item->transform()->position());
    for (int dx = -size; dx <= size; ++dx) {
        for (int dz = -size; dz <= size; ++dz) {
            if (GameObject* found = GetItem(at.x + dx, at.y, at.z + dz))
                RemoveItem(found);
        }
    }
}

void MapItemManager::SaveToData(DbMapData& mapData) {
    // Hidden items are saved as well, but those freed by OptimizeItems(true) have left the list,
    // so saving has to come before that.
    for (const Ref<GameObject>& item : L().items) {
        if (!item)
            continue;
        const MapItem* component = item->GetComponent<MapItem>();
        if (component == nullptr || component->dataMapItem == nullptr)
            continue;
        const Vector3 p = item->transform()->position();
        mapData.AddMapItem(component->dataMapItem->ID, p.x, p.y, p.z, component->Rotate);
    }
}

// Asked of a neighbouring cell: true when it does not cover the block beside it, being empty,
// outside the lattice or holding an item that is not CanOptimize. An item without a row counts as
// covering.
bool MapItemManager::CheckItemNeedActive(int x, int y, int z) {
    const GameObject* object = GetItem(x, y, z);
    if (object == nullptr)
        return true;
    const TbMapItemData* row = RowOf(*object);
    if (row == nullptr)
        return false;
    return !row->CanOptimize;
}

// Looks above and at the four sides but not below, so a block open only from beneath is hidden.
// Cells outside count as empty, which keeps every block at the lattice's edge visible.
bool MapItemManager::CheckItemAround(const GameObject& item) {
    const LatticePos p = Truncate(item.transform()->position());
    return CheckItemNeedActive(p.x, p.y + 1, p.z) || CheckItemNeedActive(p.x - 1, p.y, p.z) ||
           CheckItemNeedActive(p.x + 1, p.y, p.z) || CheckItemNeedActive(p.x, p.y, p.z - 1) ||
           CheckItemNeedActive(p.x, p.y, p.z + 1);
}

void MapItemManager::OptimizeItems(bool remove) {
    Layout& l = L();
    // Every item is judged before any is freed. A hidden block still fills its slot and goes on
    // covering its neighbours; freed during this pass, it would leave them looking uncovered. The
    // top item of a column has nothing above it and stays active, so the heights remain right.
    for (const Ref<GameObject>& item : l.items) {
        if (item)
            item->SetActive(CheckItemAround(*item));
    }
    if (!remove)
        return;
    // The survivors are gathered while the hidden items still exist, and keep their placement
    // order.
    std::vector<Ref<GameObject>> kept;
    kept.reserve(l.items.size());
    for (const Ref<GameObject>& item : l.items) {
        if (item && item->activeSelf())
            kept.push_back(item);
    }
    // Last to first, as the list is walked when hidden items are freed.
    for (auto it = l.items.rbegin(); it != l.items.rend(); ++it) {
        if (*it && !(*it)->activeSelf())
            engine::DestroyImmediate(it->get());
    }
    l.items = std::move(kept);
}

void MapItemManager::ChangeUnnecessaryCollider(bool enabled) {
    for (const Ref<GameObject>& item : L().items) {
        if (!item)
            continue;
        const TbMapItemData* row = RowOf(*item);
        // Touches only items that GetMaxY does not count as ground. Those without a
        // MapItemCollider are passed over.
        if (row == nullptr || row->HaveCollider)
            continue;
        if (MapItemCollider* collider = item->GetComponent<MapItemCollider>())
            collider->setEnabled(enabled);
    }
}

namespace {
// The constant exists so that the reset is registered at program start. Afterwards there is no
// root and no size, so Init and ResetSize have to run again before items are placed.
[[maybe_unused]] const bool kResetRegistered = RunReset::Add([] { L() = Layout{}; });
}  // namespace
