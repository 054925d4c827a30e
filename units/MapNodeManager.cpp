// The battle grid: building, lookups, occupancy and move costs. The searches are in
// MapNodeSearch.cpp; both share the grid state of MapNodeGrid.h.
#include "units/MapNodeManager.h"

#include <cstddef>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "framework/RunReset.h"
#include "units/MapNodeGrid.h"

namespace {

// The terrain row's cost column of an arm class: foot QB, cavalry BB, the rest the third column
// (the fourth is never read); -1 for no arm class.
int CostColumn(const TbMapCellData& row, ActorArmClass armClass) {
    switch (armClass) {
        case ActorArmClass::QB:
            return row.moveOffset1;
        case ActorArmClass::BB:
            return row.moveOffset2;
        case ActorArmClass::ZJ:
        case ActorArmClass::ZC:
            return row.moveOffset3;
        default:
            return -1;
    }
}

}  // namespace

namespace {

// Goes once round the cell, starting at X - 1. GetAroundNodes returns its result in this order, so
// reordering the table changes what callers get.
const GamePos kAroundNodesOffset[8] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}};

// Clears only the node's side of a registration. The unit's entry in actorCells is left to the
// caller, who must move, erase or keep it.
void FreeNode(MapNode* node) {
    if (node == nullptr)
        return;
    node->Actor = nullptr;
    node->ActorCamp = ActorGroupType::None;
}

}  // namespace

MapNodeGrid& MapNodeGrid::Get() {
    static MapNodeGrid grid;
    return grid;
}

// Raising the generation makes every older stamp stale without touching the cells. When the
// counter reaches kHoleGen, the real cells go back to generation 0 and counting restarts at 1.
// Holes are left out of that reset, because their kHoleGen stamp is what makes the step flood skip
// them.
void MapNodeGrid::ClearFlags() {
    if (++flagGen == kHoleGen) {
        for (size_t c = 0; c < flag.size(); ++c) {
            if (nodeAt[c] != nullptr)
                flag[c].gen = 0;
        }
        flagGen = 1;
    }
}

// Points, costs and parents share one generation, so they go stale together: a path must be read
// back before the next clear. At the wrap all three arrays are zeroed, or stamps from long ago
// would match again.
void MapNodeGrid::ClearMoves() {
    if (++moveGen == UINT32_MAX) {
        for (size_t c = 0; c < move.size(); ++c) {
            move[c].gen = 0;
            cost[c].gen = 0;
            parent[c].gen = 0;
        }
        moveGen = 1;
    }
}

namespace {

constexpr size_t OffsetOf(MapNodeScratchKind kind) {
    switch (kind) {
        case MapNodeScratchKind::Flag:
            return offsetof(MapNodeScratch, TempFlag);
        case MapNodeScratchKind::Move:
            return offsetof(MapNodeScratch, TempMove);
        case MapNodeScratchKind::Cost:
            return offsetof(MapNodeScratch, MoveCost);
        case MapNodeScratchKind::Parent:
            return offsetof(MapNodeScratch, Parent);
        case MapNodeScratchKind::Dir:
            return offsetof(MapNodeScratch, Dir);
    }
    return 0;
}

// Steps back from a scratch field to the MapNodeScratch that holds it, then down to the MapNode
// built on that. This works only for a field that sits inside a MapNode, and Kind must name that
// very member, or the offset is wrong.
template <MapNodeScratchKind Kind>
const MapNode* OwnerOf(const void* field) {
    return static_cast<const MapNode*>(
        reinterpret_cast<const MapNodeScratch*>(static_cast<const char*>(field) - OffsetOf(Kind)));
}

}  // namespace

// A node in the grid reads its value from the grid arrays by cell; a node the grid does not own
// uses the field's own local_ value.
template <MapNodeScratchKind Kind, class T>
T MapNodeScratchField<Kind, T>::get() const {
    const MapNodeGrid& g = MapNodeGrid::Get();
    const MapNode* owner = OwnerOf<Kind>(this);
    if (!g.Owns(owner))
        return local_;
    const int32_t c = g.Cell(owner->Pos);
    if constexpr (Kind == MapNodeScratchKind::Flag) {
        return g.FlagAt(c);
    } else if constexpr (Kind == MapNodeScratchKind::Move) {
        return g.MoveAt(c);
    } else if constexpr (Kind == MapNodeScratchKind::Cost) {
        return g.CostAt(c);
    } else if constexpr (Kind == MapNodeScratchKind::Parent) {
        const int32_t from = g.ParentAt(c);
        return from < 0 ? nullptr : g.nodeAt[from];
    } else {
        return g.DirAt(c);
    }
}

template <MapNodeScratchKind Kind, class T>
void MapNodeScratchField<Kind, T>::set(T value) {
    MapNodeGrid& g = MapNodeGrid::Get();
    const MapNode* owner = OwnerOf<Kind>(this);
    if (!g.Owns(owner)) {
        local_ = value;
        return;
    }
    const int32_t c = g.Cell(owner->Pos);
    g.NewFlood();  // a flood's record of what it did no longer holds
    if constexpr (Kind == MapNodeScratchKind::Flag) {
        g.SetFlag(c, value);
    } else if constexpr (Kind == MapNodeScratchKind::Move) {
        g.SetMove(c, value);
    } else if constexpr (Kind == MapNodeScratchKind::Cost) {
        g.SetCost(c, value);
    } else if constexpr (Kind == MapNodeScratchKind::Parent) {
        // A parent record packs the source cell times 4 plus the direction in the low two bits:
        // cell 13 with direction 2 is 13 * 4 + 2 = 54. Changing the parent must therefore carry
        // the old direction over.
        const int dir = g.parent[c].value & 3;
        if (value == nullptr || !g.Owns(value))
            g.parent[c] = {0, dir};
        else
            g.SetParent(c, g.CellOf(value), dir);
    } else {
        // Replaces only the low two bits, so the parent cell and its generation stay as they were.
        g.parent[c].value = (g.parent[c].value & ~3) | (static_cast<int>(value) & 3);
    }
}

// The member templates are defined in this source file, so each kind in use needs its
// instantiation here or other files fail to link.
template class MapNodeScratchField<MapNodeScratchKind::Flag, int32_t>;
template class MapNodeScratchField<MapNodeScratchKind::Move, int32_t>;
template class MapNodeScratchField<MapNodeScratchKind::Cost, int32_t>;
template class MapNodeScratchField<MapNodeScratchKind::Parent, MapNode*>;
template class MapNodeScratchField<MapNodeScratchKind::Dir, ActorDir>;

// Costs are zero or negative and are added to the points left. No row, or an arm class without a
// column, gives -1. A positive cost counts as 0 and is logged once per CellID. With the one-move
// rule -3 becomes -1, while 0 stays 0.
int MapNode::GetMoveCost(ActorArmClass armClass, bool anyWayOnlyNeedOneMove) const {
    int value = -1;
    if (CellData == nullptr) {
        engine::Log::Warning("[Error] MapNodeManager FindMapNodeMove actorData or cellData is null");
    } else {
        value = CostColumn(*CellData, armClass);
        if (value > 0) {
            if (MapNodeGrid::Get().positiveCostWarned.insert(CellID).second) {
                engine::Log::Warning(fmt::format(
                    "[Error] MapNodeManager GetMoveCost cellID:{0} cost:{1} is above 0, taken as 0", CellID,
                    value));
            }
            value = 0;
        }
    }
    if (anyWayOnlyNeedOneMove && value < -1)
        return -1;
    return value;
}

// Keeps each arm class's cost on the node for the move flood. A missing row, a positive cost or
// one not above kAskRow stays kAskRow, which sends the flood to GetMoveCost, where the warnings
// are raised.
void MapNode::TakeCosts() {
    for (int arm = 0; arm < kArmClasses; ++arm) {
        costByArm_[arm] = kAskRow;
        if (CellData == nullptr)
            continue;
        const int value = CostColumn(*CellData, static_cast<ActorArmClass>(arm));
        if (value <= 0 && value > kAskRow)
            costByArm_[arm] = static_cast<int16_t>(value);
    }
}

void MapNodeManager::Init(int sizeW, int sizeH, std::span<const uint8_t> datas) {
    MapNodeGrid& g = MapNodeGrid::Get();
    Clear();
    sizeW = std::max(sizeW, 0);
    sizeH = std::max(sizeH, 0);
    g.sizeW = sizeW;
    g.sizeH = sizeH;
    const size_t cellCount = static_cast<size_t>(sizeW) * static_cast<size_t>(sizeH);
    if (datas.size() < cellCount) {
        engine::Log::Warning(fmt::format("[Error] MapNodeManager Init datas:{0} is shorter than {1}x{2}",
                                         datas.size(), sizeW, sizeH));
    }
    size_t nodeCount = 0;
    for (size_t i = 0; i < std::min(cellCount, datas.size()); ++i)
        nodeCount += datas[i] != 0 ? 1 : 0;
    // Reserved exactly, so node pointers stay valid while the grid lives.
    g.nodes.reserve(nodeCount);
    g.cells.assign(cellCount, nullptr);
    for (int x = 0; x < sizeW; ++x) {
        for (int y = 0; y < sizeH; ++y) {
            // Row by row: with sizeW 5, cell (2, 1) is index 2 + 1 * 5 = 7. The loops run x
            // outside, so the order of the nodes differs from the order of these indices.
            const size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(sizeW);
            const uint8_t data = index < datas.size() ? datas[index] : 0;
            if (data != 0)
                g.cells[index] = &NewNode(x, y, data);
        }
    }
    g.built = true;
    // Links need a pass of their own, since a node's neighbours may be created after it. A hole or
    // the map edge leaves a null link.
    for (MapNode& node : g.nodes) {
        for (int k = 0; k < 4; ++k) {
            node.NearNodes[k] = GetNode({node.Pos.X + kDirOffsets[k][0], node.Pos.Y + kDirOffsets[k][1]});
        }
    }
    // The search arrays have a border one cell wide on each side: a 10 x 8 map gets 12 x 10 = 120
    // entries. A step from a real cell thus always lands inside the arrays, and the floods need no
    // bounds test.
    g.stride = sizeW + 2;
    g.step[static_cast<int>(ActorDir::Up)] = g.stride;
    g.step[static_cast<int>(ActorDir::Right)] = 1;
    g.step[static_cast<int>(ActorDir::Down)] = -g.stride;
    g.step[static_cast<int>(ActorDir::Left)] = -1;
    const size_t padded = static_cast<size_t>(sizeW + 2) * static_cast<size_t>(sizeH + 2);
    g.nodeAt.assign(padded, nullptr);
    // Everything starts as a hole, border included; the loop over the nodes below then opens the
    // real cells with generation 0.
    g.flag.assign(padded, {MapNodeGrid::kHoleGen, -1});
    g.move.assign(padded, {0, -1});
    g.cost.assign(padded, {0, 0});
    g.parent.assign(padded, {0, 0});
    g.expanded.assign(padded, {0, 0, 0, 0});
    // One block of padded entries per arm class: with 120 entries, arm class 2 at cell 13 is 2 *
    // 120 + 13 = 253. MakeRun relies on this layout.
    g.armCost.assign(padded * MapNode::kArmClasses, MapNodeGrid::kHole);
    for (MapNode& node : g.nodes) {
        const int32_t c = g.Cell(node.Pos);
        g.nodeAt[c] = &node;
        g.flag[c] = {0, -1};
        g.move[c] = {g.moveGen, 0};  // a fresh node's TempMove is 0
        for (int arm = 0; arm < MapNode::kArmClasses; ++arm)
            g.armCost[static_cast<size_t>(arm) * padded + static_cast<size_t>(c)] = node.costByArm_[arm];
    }
    g.queue.reserve(g.nodes.size());
    g.positiveCostWarned.clear();
    // A destroyed unit can neither be registered nor removed again, so its entry is dead weight.
    std::erase_if(g.actorCells, [](const auto& entry) { return !entry.second.actor; });
}

// The node pointers in cells, nodeAt and hpChangeNodes must go together with the nodes they point
// into. The entries in actorCells stay, so units still alive keep theirs across a rebuild.
void MapNodeManager::Clear() {
    MapNodeGrid& g = MapNodeGrid::Get();
    g.nodes.clear();
    g.nodes.shrink_to_fit();
    g.hpChangeNodes.clear();
    g.cells.clear();
    g.cells.shrink_to_fit();
    g.nodeAt.clear();
    g.flag.clear();
    g.move.clear();
    g.cost.clear();
    g.parent.clear();
    g.expanded.clear();
    g.armCost.clear();
    g.stride = 0;
    g.built = false;
}

// The address of the new node is kept at once, so the list must have room reserved beforehand.
// TakeCosts reads CellData and has to follow its assignment.
MapNode& MapNodeManager::NewNode(int x, int y, uint8_t data) {
    MapNodeGrid& g = MapNodeGrid::Get();
    MapNode& node = g.nodes.emplace_back();
    node.CellID = data;
    node.Pos = {x, y};
    node.CellData = GameGloble::mapCells.Find(data);
    node.TakeCosts();
    if (node.CellData != nullptr && node.CellData->HPOffset != 0)
        g.hpChangeNodes.push_back(&node);
    return node;
}

const std::vector<MapNode>& MapNodeManager::NodeList() {
    return MapNodeGrid::Get().nodes;
}
const std::vector<MapNode*>& MapNodeManager::HpChangeNodes() {
    return MapNodeGrid::Get().hpChangeNodes;
}
int MapNodeManager::mapSizeW() {
    return MapNodeGrid::Get().sizeW;
}
int MapNodeManager::mapSizeH() {
    return MapNodeGrid::Get().sizeH;
}
const std::unordered_map<std::uint64_t, ActorMapNodeEntry>& MapNodeManager::actorMapNodeInfo() {
    return MapNodeGrid::Get().actorCells;
}

MapNode* MapNodeManager::GetNode(GamePos cell) {
    return MapNodeGrid::Get().Node(cell);
}

// A hole inside the map's bounds has no node and so counts as outside.
bool MapNodeManager::CheckPointInMap(GamePos cell) {
    return GetNode(cell) != nullptr;
}

// Missing neighbours are left out rather than returned as null, so a position in the result does
// not tell the direction.
std::vector<MapNode*> MapNodeManager::GetAroundNodes(GamePos cell) {
    std::vector<MapNode*> result;
    for (const GamePos& offset : kAroundNodesOffset) {
        if (MapNode* node = GetNode(cell + offset))
            result.push_back(node);
    }
    return result;
}

// Gives the cell itself when it is free, otherwise the free cell fewest steps away, ties going to
// the one met first in NearNodes order. Null when the cell has no node or every cell connected to
// it is occupied.
MapNode* MapNodeManager::GetAroundIdleNode(GamePos cell) {
    MapNode* node = GetNode(cell);
    if (node == nullptr || !node->HasActor())
        return node;
    MapNodeGrid& g = MapNodeGrid::Get();
    // Breadth-first through occupied cells; terrain and sides play no part.
    std::vector<MapNode*> checkList{node};
    std::vector<bool> listed(g.nodes.size(), false);
    listed[g.IndexOf(node)] = true;
    for (size_t i = 0; i < checkList.size(); ++i) {
        for (MapNode* near : checkList[i]->NearNodes) {
            if (near == nullptr || listed[g.IndexOf(near)])
                continue;
            if (!near->HasActor())
                return near;
            // Marked when queued, not when visited, so a cell reachable from two sides is queued
            // once.
            listed[g.IndexOf(near)] = true;
            checkList.push_back(near);
        }
    }
    return nullptr;
}

// Falls back to the cell asked for, which may then be occupied or off the map.
GamePos MapNodeManager::TryGetAroundIdlePos(GamePos cell) {
    MapNode* node = GetAroundIdleNode(cell);
    return node != nullptr ? node->Pos : cell;
}

std::vector<GamePos> MapNodeManager::GetNodesPos() {
    std::vector<GamePos> result;
    result.reserve(NodeList().size());
    for (const MapNode& node : NodeList())
        result.push_back(node.Pos);
    return result;
}

// Looks the row up in the table at the time of the call, unlike FindMapNodeActorAndCellData, which
// hands out the pointer stored by Init.
const TbMapCellData* MapNodeManager::FindMapCellDataByPos(const engine::Vector3& pos) {
    MapNode* node = GetNode(GamePos(pos));
    return node != nullptr ? GameGloble::mapCells.Find(node->CellID) : nullptr;
}

engine::GameObject* MapNodeManager::FindMapNodeActorObj(const engine::Vector3& pos) {
    return FindMapNodeActorObj(GamePos(pos));
}

engine::GameObject* MapNodeManager::FindMapNodeActorObj(GamePos cell) {
    MapNode* node = GetNode(cell);
    return node != nullptr ? node->Actor.get() : nullptr;
}

// True means only that the cell has a node; outActor is still null on an empty cell.
bool MapNodeManager::FindMapNodeActorAndCellData(GamePos cell, engine::GameObject*& outActor,
                                                 const TbMapCellData*& outCellData) {
    MapNode* node = GetNode(cell);
    outActor = node != nullptr ? node->Actor.get() : nullptr;
    outCellData = node != nullptr ? node->CellData : nullptr;
    return node != nullptr;
}

// False has two forms: outActors is none when the cell has no node, and an empty list when no
// neighbour is occupied.
bool MapNodeManager::FindAroundActors(GamePos cell,
                                      std::optional<std::vector<engine::GameObject*>>& outActors) {
    outActors.reset();
    MapNode* node = GetNode(cell);
    if (node == nullptr)
        return false;
    outActors.emplace();
    for (MapNode* near : node->NearNodes) {
        if (near != nullptr && near->HasActor())
            outActors->push_back(near->Actor.get());
    }
    return !outActors->empty();
}

// Entries in actorCells stay, so a unit registered afterwards is handled as one moving from its
// former cell.
void MapNodeManager::ClearActors() {
    for (MapNode& node : MapNodeGrid::Get().nodes)
        FreeNode(&node);
}

// Takes the new cell first, then gives up the old one. A unit moving from (2, 3) to (2, 4) is set
// on (2, 4), (2, 3) is freed if it still holds that unit, and the entry becomes (2, 4). If the new
// cell has no node, the old registration stands.
void MapNodeManager::RefreshMapNodeActorInfo(GamePos cell, engine::GameObject* actor, ActorGroupType camp) {
    const engine::Ref<engine::GameObject> unit(actor);
    if (!unit)
        return;
    MapNode* node = GetNode(cell);
    if (node == nullptr) {
        engine::Log::Warning(
            fmt::format("[Error] RefreshMapNodeActorInfo actorObj:{0}, pos:({1}, {2}), mapNode null",
                        actor->name(), cell.X, cell.Y));
        return;
    }
    node->Actor = unit;
    node->ActorCamp = camp;
    auto& cells = MapNodeGrid::Get().actorCells;
    auto it = cells.find(actor->GetInstanceID());
    if (it == cells.end()) {
        cells.emplace(actor->GetInstanceID(), ActorMapNodeEntry{unit, cell});
        return;
    }
    // Without this return a unit registered again on its own cell would be freed from it just
    // below.
    if (it->second.cell == cell)
        return;
    // Another unit may have taken the old cell since; it keeps it.
    MapNode* old = GetNode(it->second.cell);
    if (old != nullptr && old->Actor == unit)
        FreeNode(old);
    it->second.cell = cell;
}

void MapNodeManager::RemoveMapNodeActorInfo(engine::GameObject* actor) {
    const engine::Ref<engine::GameObject> unit(actor);
    if (!unit)
        return;
    auto& cells = MapNodeGrid::Get().actorCells;
    auto it = cells.find(actor->GetInstanceID());
    if (it != cells.end()) {
        MapNode* node = GetNode(it->second.cell);
        // Another unit may have been registered on this cell since; then only the entry goes.
        if (node != nullptr && node->Actor == unit)
            FreeNode(node);
        cells.erase(it);
        return;
    }
    // With no entry, the unit's scene position is the only hint to its cell. The warning is logged
    // whether or not it was found there.
    MapNode* node = GetNode(GamePos(actor->transform()->position()));
    const bool removed = node != nullptr && node->Actor == unit;
    if (removed)
        FreeNode(node);
    engine::Log::Warning(fmt::format(
        "[Error] MapNodeManager RemoveMapNodeActorInfo can't contain actorObj name:{0} Removed:{1}",
        actor->name(), removed ? "True" : "False"));
}

namespace {
// Assigns a fresh grid over the old one when a run is reset, so references from Get stay valid.
// This also drops the actor entries that Clear keeps.
[[maybe_unused]] const bool kResetRegistered = RunReset::Add([] { MapNodeGrid::Get() = MapNodeGrid{}; });
}  // namespace
