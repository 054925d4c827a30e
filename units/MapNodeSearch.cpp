// The searches over the battle grid: floods, path read-back, move areas, the nearest-goal move,
// attack areas, target lists and borders.
#include <unordered_set>

#include "units/MapNodeGrid.h"
#include "units/MapNodeManager.h"

namespace {

// One depth-first frame: the first pass over the neighbours ran on entry; `next` is the neighbour
// index that the second pass recurses into next.
struct StepFrame {
    MapNode* node;
    MapNode* last;
    int level;
    int next;
};

struct MoveFrame {
    MapNode* node;
    MapNode* last;
    int next;
};

// The frame's next neighbour in walk order that is neither missing nor the cell it came from, or
// none when its four neighbours are used up.
template <class Frame>
MapNode* NextChild(Frame& frame) {
    while (frame.next < 4) {
        MapNode* near = frame.node->NearNodes[frame.next++];
        if (near != nullptr && near != frame.last)
            return near;
    }
    return nullptr;
}

enum class StepEntry { Done, Expand, FoundEnd };

StepEntry EnterStep(MapNodeGrid& g, MapNode* node, MapNode* last, int level, MapNode* end) {
    bool improved = false;
    for (int k = 0; k < 4; ++k) {
        MapNode* near = node->NearNodes[k];
        if (near == nullptr || near == last)
            continue;
        if (near->TempFlag < 0 || near->TempFlag > level) {
            g.Touch(near);
            near->TempFlag = level;
            near->Parent = node;
            near->Dir = static_cast<ActorDir>(k);
            if (near == end)
                return StepEntry::FoundEnd;
            improved = true;
        }
    }
    return improved ? StepEntry::Expand : StepEntry::Done;
}

// The depth-first step relaxation from one frame, on an explicit stack in the recursion's order.
bool StepFlood(MapNode* node, MapNode* lastNode, int level, MapNode* end) {
    MapNodeGrid& g = MapNodeGrid::Get();
    std::vector<StepFrame> stack;
    StepEntry entry = EnterStep(g, node, lastNode, level, end);
    if (entry == StepEntry::FoundEnd)
        return true;
    if (entry == StepEntry::Done)
        return false;
    stack.push_back({node, lastNode, level, 0});
    while (!stack.empty()) {
        StepFrame& frame = stack.back();
        MapNode* child = NextChild(frame);
        if (child == nullptr) {
            stack.pop_back();
            continue;
        }
        MapNode* parent = frame.node;
        const int childLevel = frame.level + 1;
        entry = EnterStep(g, child, parent, childLevel, end);
        if (entry == StepEntry::FoundEnd)
            return true;
        if (entry == StepEntry::Expand)
            stack.push_back({child, parent, childLevel, 0});
    }
    return false;
}

// The first pass of the move relaxation at one node: true when a neighbour improved.
template <class OnCheck>
bool EnterMove(MapNodeGrid& g, MapNode* node, MapNode* last, ActorArmClass armClass, ActorGroupType camp,
               OnCheck& onCheck, bool anyWay) {
    if (node->TempMove <= 0)
        return false;
    bool improved = false;
    for (int k = 0; k < 4; ++k) {
        MapNode* near = node->NearNodes[k];
        if (near == nullptr || near == last)
            continue;
        // The side test first: it needs no look at the occupant's object.
        if (GameGloble::IsEnemy(camp, near->ActorCamp) && near->HasActor())
            continue;
        const int cost = near->FloodMoveCost(armClass, anyWay);
        g.Touch(near);
        near->MoveCost = cost;
        const int left = node->TempMove + cost;
        if (left < 0 || left <= near->TempMove)
            continue;
        const bool isNew = near->TempMove == -1;
        near->TempMove = left;
        near->Parent = node;
        near->Dir = static_cast<ActorDir>(k);
        improved = true;
        onCheck(*near, isNew);
    }
    return improved;
}

template <class OnCheck>
void MoveFlood(MapNode* node, MapNode* lastNode, ActorArmClass armClass, ActorGroupType camp,
               OnCheck& onCheck, bool anyWay) {
    MapNodeGrid& g = MapNodeGrid::Get();
    if (!EnterMove(g, node, lastNode, armClass, camp, onCheck, anyWay))
        return;
    std::vector<MoveFrame> stack;
    stack.push_back({node, lastNode, 0});
    while (!stack.empty()) {
        MoveFrame& frame = stack.back();
        MapNode* child = NextChild(frame);
        if (child == nullptr) {
            stack.pop_back();
            continue;
        }
        MapNode* parent = frame.node;
        if (EnterMove(g, child, parent, armClass, camp, onCheck, anyWay))
            stack.push_back({child, parent, 0});
    }
}

template <class OnCheck>
bool ReadyMove(GamePos start, int moveValue, ActorArmClass armClass, ActorGroupType camp, OnCheck& onCheck,
               bool anyWay) {
    MapNodeManager::ClearMoveFlag();
    MapNode* node = MapNodeManager::GetNode(start);
    if (node == nullptr)
        return false;
    MapNodeGrid::Get().Touch(node);
    node->TempMove = moveValue;
    onCheck(*node, false);
    MoveFlood(node, nullptr, armClass, camp, onCheck, anyWay);
    return true;
}

engine::GameObject* FindTargetFrom(GamePos cell, const std::vector<GamePos>* attackArea,
                                   ActorGroupType camp) {
    if (attackArea == nullptr)
        return nullptr;
    for (const GamePos& offset : *attackArea) {
        MapNode* node = MapNodeManager::GetNode(cell + offset);
        if (node != nullptr && GameGloble::IsEnemy(camp, node->ActorCamp) && node->HasActor())
            return node->Actor.get();
    }
    return nullptr;
}

// The reachable cell nearest to the origin of the last step flood; none when nothing beat 9999.
MapNode* NearestReachable(GamePos start, int moveValue, ActorArmClass armClass, ActorGroupType camp,
                          bool anyWay) {
    MapNode* nearest = nullptr;
    int nearestValue = 9999;
    MapNode* startNode = MapNodeManager::GetNode(start);
    auto track = [&](MapNode& node, bool) {
        if (node.TempFlag < nearestValue && (!node.HasActor() || &node == startNode)) {
            nearest = &node;
            nearestValue = node.TempFlag;
        }
    };
    ReadyMove(start, moveValue, armClass, camp, track, anyWay);
    return nearest;
}

}  // namespace

void MapNodeManager::ClearTempFlag() {
    MapNodeGrid& g = MapNodeGrid::Get();
    for (MapNode* n : g.touched) {
        n->TempFlag = -1;
        n->TempMove = -1;
        n->MoveCost = 0;
        n->Parent = nullptr;
        n->scratchTouched_ = false;
    }
    g.touched.clear();
}

void MapNodeManager::ClearMoveFlag() {
    MapNodeGrid& g = MapNodeGrid::Get();
    size_t kept = 0;
    for (MapNode* n : g.touched) {
        n->TempMove = -1;
        n->MoveCost = 0;
        n->Parent = nullptr;
        if (n->TempFlag != -1) {
            g.touched[kept++] = n;
        } else {
            n->scratchTouched_ = false;
        }
    }
    g.touched.resize(kept);
}

bool MapNodeManager::ReadyPathfindingFlag(GamePos start) {
    ClearTempFlag();
    MapNodeGrid& g = MapNodeGrid::Get();
    MapNode* origin = GetNode(start);
    if (origin == nullptr)
        return false;
    g.Touch(origin);
    origin->TempFlag = 0;
    // Breadth-first, first discovery kept: the counts, parents and facings that the depth-first
    // relaxation ends with, without its re-expansions.
    std::vector<MapNode*>& queue = g.queue;
    queue.clear();
    queue.push_back(origin);
    for (size_t head = 0; head < queue.size(); ++head) {
        MapNode* node = queue[head];
        const int level = node->TempFlag + 1;
        for (int k = 0; k < 4; ++k) {
            MapNode* near = node->NearNodes[k];
            if (near == nullptr || near->TempFlag >= 0)
                continue;
            g.Touch(near);
            near->TempFlag = level;
            near->Parent = node;
            near->Dir = static_cast<ActorDir>(k);
            queue.push_back(near);
        }
    }
    return true;
}

bool MapNodeManager::ReadyPathfindingFlag(GamePos start, GamePos end) {
    ClearTempFlag();
    MapNode* origin = GetNode(start);
    MapNode* goal = GetNode(end);
    if (origin == nullptr || goal == nullptr)
        return false;
    MapNodeGrid::Get().Touch(origin);
    origin->TempFlag = 0;
    StepFlood(origin, nullptr, 1, goal);
    return true;
}

bool MapNodeManager::ReadyPathfindingFlag_Recursion(MapNode* node, MapNode* lastNode, int level,
                                                    MapNode* end) {
    if (node == nullptr)
        return false;
    return StepFlood(node, lastNode, level, end);
}

bool MapNodeManager::ReadyMoveFlag(GamePos start, int moveValue, ActorArmClass armClass, ActorGroupType camp,
                                   const CheckNode& OnCheckNode, bool anyWayOnlyNeedOneMove) {
    auto check = [&](MapNode& node, bool isNew) {
        if (OnCheckNode)
            OnCheckNode(node, isNew);
    };
    return ReadyMove(start, moveValue, armClass, camp, check, anyWayOnlyNeedOneMove);
}

void MapNodeManager::ReadyMoveFlag_Recursion(MapNode* node, MapNode* lastNode, ActorArmClass armClass,
                                             ActorGroupType camp, const CheckNode& OnCheckNode,
                                             bool anyWayOnlyNeedOneMove) {
    if (node == nullptr)
        return;
    auto check = [&](MapNode& n, bool isNew) {
        if (OnCheckNode)
            OnCheckNode(n, isNew);
    };
    MoveFlood(node, lastNode, armClass, camp, check, anyWayOnlyNeedOneMove);
}

std::vector<GamePos> MapNodeManager::Pathfinding(GamePos end) {
    std::vector<GamePos> result;
    for (MapNode* node = GetNode(end); node != nullptr; node = node->Parent)
        result.push_back(node->Pos);
    return result;
}

std::vector<GamePos> MapNodeManager::Pathfinding(GamePos start, GamePos end) {
    ReadyPathfindingFlag(start, end);
    return Pathfinding(end);
}

MovePath<GamePos> MapNodeManager::Pathfinding_GetPath(GamePos end) {
    MovePath<GamePos> path;
    for (MapNode* node = GetNode(end); node != nullptr; node = node->Parent) {
        path.PushNode(node->Pos, node->Dir);
        if (node->TempFlag < 2)
            break;
    }
    return path;
}

MovePath<GamePos> MapNodeManager::Pathfinding_GetPath(GamePos start, GamePos end) {
    ReadyPathfindingFlag(start);
    return Pathfinding_GetPath(end);
}

MovePath<GamePos> MapNodeManager::GetMovePath(GamePos pos) {
    MovePath<GamePos> path;
    for (MapNode* node = GetNode(pos); node != nullptr && node->Parent != nullptr; node = node->Parent) {
        path.PushNode(node->Pos, node->Dir);
    }
    return path;
}

std::vector<GamePos> MapNodeManager::GetMoveArea(GamePos pos, int moveValue, ActorArmClass armClass,
                                                 ActorGroupType camp, bool igoneActor,
                                                 bool anyWayOnlyNeedOneMove) {
    ClearTempFlag();
    std::vector<GamePos> area;
    if (GetNode(pos) == nullptr)
        return area;
    area.push_back(pos);
    auto collect = [&](MapNode& node, bool isNew) {
        if (isNew && (!igoneActor || !node.HasActor()))
            area.push_back(node.Pos);
    };
    ReadyMove(pos, moveValue, armClass, camp, collect, anyWayOnlyNeedOneMove);
    return area;
}

bool MapNodeManager::GetMovePath_ToNearestEnd(GamePos start, GamePos end, int moveValue,
                                              ActorArmClass armClass, ActorGroupType camp,
                                              std::optional<MovePath<GamePos>>& outPath,
                                              bool anyWayOnlyNeedOneMove) {
    outPath.reset();
    MapNode* startNode = GetNode(start);
    if (startNode == nullptr)
        return false;
    if (!ReadyPathfindingFlag(end))
        return false;
    MapNode* nearest = NearestReachable(start, moveValue, armClass, camp, anyWayOnlyNeedOneMove);
    if (nearest == nullptr || nearest == startNode)
        return false;
    outPath.emplace();
    for (MapNode* node = nearest; node != nullptr && node != startNode; node = node->Parent) {
        outPath->PushNode(node->Pos, node->Dir);
    }
    return outPath->Count() > 0;
}

bool MapNodeManager::GetMovePath_ToNearestEnd(GamePos start, GamePos end, int moveValue,
                                              ActorArmClass armClass, ActorGroupType camp,
                                              const std::vector<GamePos>* attackArea,
                                              std::optional<MovePath<GamePos>>& outPath,
                                              engine::GameObject*& outTarget, bool anyWayOnlyNeedOneMove) {
    outPath.reset();
    outTarget = nullptr;
    MapNode* startNode = GetNode(start);
    if (startNode == nullptr)
        return false;
    if (!ReadyPathfindingFlag(end))
        return false;
    MapNode* nearest = NearestReachable(start, moveValue, armClass, camp, anyWayOnlyNeedOneMove);
    if (nearest == nullptr || nearest == startNode)
        return false;
    outPath.emplace();
    MovePath<GamePos>& path = *outPath;
    if (nearest->TempMove < 2 || nearest->Pos == end) {
        outTarget = FindTargetFrom(nearest->Pos, attackArea, camp);
        for (MapNode* node = nearest; node != nullptr && node != startNode; node = node->Parent) {
            path.PushNode(node->Pos, node->Dir);
        }
    } else {
        // Stop at the farthest cell of the way from which an enemy is in range.
        for (MapNode* node = nearest; node != nullptr && node != startNode; node = node->Parent) {
            if (outTarget == nullptr) {
                outTarget = FindTargetFrom(node->Pos, attackArea, camp);
                if (outTarget == nullptr)
                    continue;
            }
            path.PushNode(node->Pos, node->Dir);
        }
    }
    if (path.Count() == 0)
        path.PushNode(nearest->Pos, nearest->Dir);
    return path.Count() > 0;
}

std::optional<std::vector<GamePos>> MapNodeManager::GetAttackArea(GamePos pos,
                                                                  const std::vector<GamePos>* weaponRange) {
    if (weaponRange == nullptr)
        return std::nullopt;
    std::vector<GamePos> area;
    for (const GamePos& offset : *weaponRange) {
        if (CheckPointInMap(pos + offset))
            area.push_back(pos + offset);
    }
    return area;
}

std::vector<TargetListNode> MapNodeManager::GetMoveAreaTargetList(const std::vector<GamePos>& moveArea,
                                                                  const std::vector<GamePos>& rangeArea,
                                                                  ActorGroupType outCamp, bool getEnemy) {
    std::vector<TargetListNode> targets;
    if (!getEnemy)
        return targets;
    std::unordered_set<engine::GameObject*> listed;
    for (const GamePos& moveCell : moveArea) {
        for (const GamePos& offset : rangeArea) {
            MapNode* node = GetNode(moveCell + offset);
            if (node == nullptr || !GameGloble::IsEnemy(outCamp, node->ActorCamp) || !node->HasActor())
                continue;
            if (!listed.insert(node->Actor.get()).second)
                continue;
            MapNode* from = GetNode(moveCell);
            targets.push_back({node->Actor, moveCell, from != nullptr ? from->TempMove : -1});
        }
    }
    return targets;
}

std::vector<GamePos> MapNodeManager::FindMoveBorderNode(const std::vector<GamePos>& moveArea) {
    MapNodeGrid& g = MapNodeGrid::Get();
    std::vector<bool> inArea(g.nodes.size(), false);
    for (const GamePos& cell : moveArea) {
        if (MapNode* node = GetNode(cell))
            inArea[g.IndexOf(node)] = true;
    }
    std::vector<GamePos> border;
    for (const GamePos& cell : moveArea) {
        MapNode* node = GetNode(cell);
        if (node == nullptr)
            continue;
        for (MapNode* near : node->NearNodes) {
            if (near == nullptr || !inArea[g.IndexOf(near)]) {
                border.push_back(cell);
                break;
            }
        }
    }
    return border;
}
