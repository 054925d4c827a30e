// The searches over the battle grid: floods, path read-back, move areas, the nearest-goal move,
// attack areas, target lists and borders.
#include <unordered_set>

#include "units/MapNodeGrid.h"
#include "units/MapNodeManager.h"

namespace {

using Frame = MapNodeGrid::Frame;

// The frame's next neighbour in walk order that is neither missing nor the cell it came from, or -1
// when its four neighbours are used up.
int32_t NextChild(const MapNodeGrid& g, Frame& frame) {
    // The index moves on before the test, so the frame resumes behind the neighbour it gave last.
    // The border around the grid keeps cell plus step inside nodeAt.
    while (frame.next < 4) {
        const int32_t near = frame.cell + g.step[frame.next++];
        if (g.nodeAt[near] != nullptr && near != frame.last)
            return near;
    }
    return -1;
}

// What entering a cell led to: no neighbour got a better count, at least one did and the cell must
// be expanded, or the goal got its count and the flood can stop.
enum class StepEntry { Done, Expand, FoundEnd };

// Gives all neighbours but the one it came from the count level, before any of them is expanded. A
// neighbour takes it when it has none yet or a higher one: 5 is replaced by 3, while an equal 3
// stays and keeps its first parent. An end below zero matches no cell, so such a flood never stops
// early.
StepEntry EnterStep(MapNodeGrid& g, int32_t cell, int32_t last, int level, int32_t end) {
    bool improved = false;
    for (int k = 0; k < 4; ++k) {
        const int32_t near = cell + g.step[k];
        if (g.nodeAt[near] == nullptr || near == last)
            continue;
        const int32_t flag = g.FlagAt(near);
        if (flag < 0 || flag > level) {
            g.SetFlag(near, level);
            g.SetParent(near, cell, k);
            if (near == end)
                return StepEntry::FoundEnd;
            improved = true;
        }
    }
    return improved ? StepEntry::Expand : StepEntry::Done;
}

// The depth-first step relaxation from one frame, on an explicit stack in the recursion's order.
bool StepFlood(int32_t cell, int32_t lastCell, int level, int32_t end) {
    MapNodeGrid& g = MapNodeGrid::Get();
    // level is the count for the neighbours of cell, not for cell itself, whose own count the
    // caller must have set.
    StepEntry entry = EnterStep(g, cell, lastCell, level, end);
    if (entry == StepEntry::FoundEnd)
        return true;
    if (entry == StepEntry::Done)
        return false;
    std::vector<Frame>& stack = g.stack;
    // A flood that stopped at its goal leaves frames behind in this shared stack.
    stack.clear();
    stack.push_back({cell, lastCell, level, 0});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const int32_t child = NextChild(g, frame);
        if (child < 0) {
            stack.pop_back();
            continue;
        }
        // frame points into the stack and must not be used after the push_back below, which may
        // move the storage.
        const int32_t parent = frame.cell;
        const int childLevel = frame.level + 1;
        entry = EnterStep(g, child, parent, childLevel, end);
        if (entry == StepEntry::FoundEnd)
            return true;
        // A cell is pushed only if it gave some neighbour a first or lower count. Counts cannot
        // fall forever, so the loop ends even though cells may be entered many times.
        if (entry == StepEntry::Expand)
            stack.push_back({child, parent, childLevel, 0});
    }
    return false;
}

// The move flood's view of the grid for one arm class and side.
struct MoveRun {
    MapNodeGrid& g;
    const int16_t* costs;  // this arm class's flood costs by cell; none for an arm class out of range
    ActorArmClass armClass;
    ActorGroupType camp;
    bool anyWay;
};

// The first pass of the move relaxation at one cell: true when a neighbour improved.
template <class OnCheck>
bool EnterMove(const MoveRun& run, int32_t cell, int32_t last, OnCheck& onCheck) {
    MapNodeGrid& g = run.g;
    // A cell reached with 0 points belongs to the area but leads no further.
    const int32_t points = g.MoveAt(cell);
    if (points <= 0)
        return false;
    // Differs from every cell index, from -1 (no cell it came from) and from -2 (nothing left to
    // look at).
    constexpr int32_t kEvery = -3;
    int32_t only = kEvery;
    // Remembers the last pass over this cell so that a second one with the same points can be cut
    // short. Points only rise within a flood, so a neighbour that could not be improved then
    // cannot be improved now. Only the neighbour left out as the one it came from is still open.
    MapNodeGrid::Expansion& done = g.expanded[cell];
    // A search started from a callback, or a scratch field set from outside, starts a new generation.
    if (done.gen == g.floodGen && done.points == points && !done.asked) {
        // Say the cell was first entered from its left neighbour with 3 points. Entered from above
        // with 3 points, it looks only at the left neighbour, and excluded becomes -2. A third
        // entry with 3 points returns here.
        if (done.excluded < 0 || done.excluded == last)
            return false;
        only = done.excluded;
        done.excluded = -2;
    } else {
        done = {g.floodGen, points, last, 0};
    }
    bool improved = false;
    for (int k = 0; k < 4; ++k) {
        const int32_t near = cell + g.step[k];
        if (near == last || (only != kEvery && near != only))
            continue;
        // Without a cost table each neighbour counts as kAskRow, holes too; those are caught by
        // the null test on the node further down.
        const int row = run.costs != nullptr ? run.costs[near] : MapNodeGrid::kAskRow;
        if (row == MapNodeGrid::kHole)
            continue;
        int cost = 0;
        int left = 0;
        int32_t before = 0;
        if (row != MapNodeGrid::kAskRow) {
            // Under the one-move rule a cost of -3 counts as -1, matching GetMoveCost, so both
            // ways to a cost agree.
            cost = run.anyWay && row < -1 ? -1 : row;
            left = points + cost;
            before = g.MoveAt(near);
            // Nothing to improve and the cost already noted: the same whoever stands there.
            if ((left < 0 || left <= before) && g.cost[near].gen == g.moveGen && g.cost[near].value == cost)
                continue;
        }
        const MapNode* node = g.nodeAt[near];
        if (node == nullptr)
            continue;
        // The side test first: it needs no look at the occupant's object.
        if (GameGloble::IsEnemy(run.camp, node->ActorCamp) && node->HasActor())
            continue;
        if (row == MapNodeGrid::kAskRow) {
            cost = node->GetMoveCost(run.armClass, run.anyWay);
            left = points + cost;
            before = g.MoveAt(near);
            // Turns the shortcut above off for this cell: its next entry makes the full pass and
            // asks again.
            done.asked = 1;
        }
        // Noted before the points are tested, so a cell too dear to enter still has its MoveCost.
        g.SetCost(near, cost);
        // Exactly 0 left is enough to enter: 2 points and cost -2 give 0. Equal points keep the
        // first parent, and asking for a strict gain stops the flood from circling through cells
        // of cost 0.
        if (left < 0 || left <= before)
            continue;
        g.SetMove(near, left);
        g.SetParent(near, cell, k);
        improved = true;
        // An unreached cell has -1 points, so isNew is true at most once per cell and flood; later
        // calls report better points.
        onCheck(near, before == -1);
    }
    return improved;
}

template <class OnCheck>
void MoveFlood(const MoveRun& run, int32_t cell, int32_t lastCell, OnCheck& onCheck) {
    MapNodeGrid& g = run.g;
    // Expansion records of earlier floods stop matching from here on. Without this, a cell entered
    // before with the same points could be skipped wrongly.
    g.NewFlood();
    if (!EnterMove(run, cell, lastCell, onCheck))
        return;
    // A callback may start a search of its own: this flood keeps its own stack.
    std::vector<Frame> stack;
    // Borrows the shared buffer for its capacity and returns it at the end. A flood started from a
    // callback finds an empty stack in its place.
    stack.swap(g.stack);
    stack.clear();
    stack.push_back({cell, lastCell, 0, 0});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const int32_t child = NextChild(g, frame);
        if (child < 0) {
            stack.pop_back();
            continue;
        }
        // Copied because frame is no longer valid once the push_back below has run. The level in
        // these frames stays 0, as the points are kept in the grid.
        const int32_t parent = frame.cell;
        if (EnterMove(run, child, parent, onCheck))
            stack.push_back({child, parent, 0, 0});
    }
    stack.swap(g.stack);
}

// Picks the arm class's block of armCost, whose length equals the size of nodeAt. A value outside
// the table leaves costs null, and every cell is then priced through GetMoveCost.
MoveRun MakeRun(ActorArmClass armClass, ActorGroupType camp, bool anyWay) {
    MapNodeGrid& g = MapNodeGrid::Get();
    const int arm = static_cast<int>(armClass);
    const int16_t* costs = nullptr;
    if (arm >= 0 && arm < MapNodeGrid::kArmClasses)
        costs = g.armCost.data() + static_cast<size_t>(arm) * g.nodeAt.size();
    return {g, costs, armClass, camp, anyWay};
}

// onCheck(cell, isNew) for the start (isNew false) and then each improvement.
template <class OnCheck>
bool ReadyMove(GamePos start, int moveValue, ActorArmClass armClass, ActorGroupType camp, OnCheck& onCheck,
               bool anyWay) {
    // Clears points, costs and parents but not TempFlag: NearestReachable reads the counts of the
    // preceding step flood while this flood runs.
    MapNodeManager::ClearMoveFlag();
    MapNode* node = MapNodeManager::GetNode(start);
    if (node == nullptr)
        return false;
    const MoveRun run = MakeRun(armClass, camp, anyWay);
    const int32_t cell = run.g.CellOf(node);
    // The flood takes its points from the grid, so the start must be set first. Costs are never
    // above 0, so no way back can beat this value; the start never gets a parent, which is what
    // ends the path loops.
    run.g.SetMove(cell, moveValue);
    onCheck(cell, false);
    MoveFlood(run, cell, -1, onCheck);
    return true;
}

// The first enemy in the order of attackArea wins, not the nearest one. The entries are offsets
// from cell.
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
int32_t NearestReachable(GamePos start, int moveValue, ActorArmClass armClass, ActorGroupType camp,
                         bool anyWay) {
    MapNodeGrid& g = MapNodeGrid::Get();
    int32_t nearest = -1;
    int nearestValue = 9999;
    // The start may be chosen although a unit, normally the mover itself, stands on it; other
    // cells must be free.
    const int32_t startCell = g.CellOf(MapNodeManager::GetNode(start));
    auto track = [&](int32_t cell, bool) {
        const int32_t flag = g.FlagAt(cell);
        // Ties go to the cell reported first: after a 3, another 3 changes nothing. If the step
        // flood did not reach this part of the grid, the counts are -1. The start, reported first,
        // then takes -1, nothing falls below it, and the callers find no way to go.
        if (flag < nearestValue && (cell == startCell || !g.nodeAt[cell]->HasActor())) {
            nearest = cell;
            nearestValue = flag;
        }
    };
    ReadyMove(start, moveValue, armClass, camp, track, anyWay);
    return nearest;
}

// The path from cell back along the parents, stopping before stop (-1: at the start of the flood).
void PushPath(MovePath<GamePos>& path, int32_t cell, int32_t stop) {
    const MapNodeGrid& g = MapNodeGrid::Get();
    // Pushes the far end first. Passing the start as stop leaves it out of the path.
    for (; cell >= 0 && cell != stop; cell = g.ParentAt(cell))
        path.PushNode(g.nodeAt[cell]->Pos, g.DirAt(cell));
}

}  // namespace

// Needs no walk over the grid, except when a generation counter wraps.
void MapNodeManager::ClearTempFlag() {
    MapNodeGrid& g = MapNodeGrid::Get();
    g.ClearFlags();
    g.ClearMoves();
}

void MapNodeManager::ClearMoveFlag() {
    MapNodeGrid::Get().ClearMoves();
}

bool MapNodeManager::ReadyPathfindingFlag(GamePos start) {
    ClearTempFlag();
    MapNodeGrid& g = MapNodeGrid::Get();
    MapNode* origin = GetNode(start);
    if (origin == nullptr)
        return false;
    // Breadth-first, first discovery kept: the counts, parents and facings that the depth-first
    // relaxation ends with, without its re-expansions. Holes and the border carry a generation above
    // every real one, so one test tells a cell to skip.
    const uint32_t gen = g.flagGen;
    const uint32_t moveGen = g.moveGen;
    MapNodeGrid::Stamped* flag = g.flag.data();
    MapNodeGrid::Stamped* parent = g.parent.data();
    const int32_t step[4] = {g.step[0], g.step[1], g.step[2], g.step[3]};
    // Each node enters the queue at most once, so one slot per node is enough and the writes need
    // no bounds test.
    g.queue.resize(g.nodes.size());
    int32_t* queue = g.queue.data();
    const int32_t first = g.CellOf(origin);
    // The origin gets a count but no parent, so reading a path back ends on it.
    flag[first] = {gen, 0};
    size_t tail = 0;
    queue[tail++] = first;
    for (size_t head = 0; head < tail; ++head) {
        const int32_t cell = queue[head];
        const int32_t level = flag[cell].value + 1;
        for (int k = 0; k < 4; ++k) {
            const int32_t near = cell + step[k];
            // Equal means already found in this flood, above means a hole or the border.
            if (flag[near].gen >= gen)
                continue;
            flag[near] = {gen, level};
            // Packs the cell it came from and the direction into one number: cell 13, direction 2
            // gives 54. It carries the move generation, because parents are cleared together with
            // the points.
            parent[near] = {moveGen, cell * 4 + k};
            queue[tail++] = near;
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
    MapNodeGrid& g = MapNodeGrid::Get();
    g.SetFlag(g.CellOf(origin), 0);
    // The result is dropped on purpose of the contract: true says that both cells exist, not that
    // end was reached. With start equal to end the count 0 is never replaced, so the flood runs
    // over the whole connected grid.
    StepFlood(g.CellOf(origin), -1, 1, g.CellOf(goal));
    return true;
}

// Clears nothing and goes on from the counts already in the grid. The neighbours of node get
// level; node needs its own count beforehand.
bool MapNodeManager::ReadyPathfindingFlag_Recursion(MapNode* node, MapNode* lastNode, int level,
                                                    MapNode* end) {
    if (node == nullptr)
        return false;
    const MapNodeGrid& g = MapNodeGrid::Get();
    return StepFlood(g.CellOf(node), g.CellOf(lastNode), level, g.CellOf(end));
}

// Wraps the callback to turn cells into nodes; an empty callback is allowed and the flood still
// fills the scratch fields. TempFlag is left alone.
bool MapNodeManager::ReadyMoveFlag(GamePos start, int moveValue, ActorArmClass armClass, ActorGroupType camp,
                                   const CheckNode& OnCheckNode, bool anyWayOnlyNeedOneMove) {
    MapNodeGrid& g = MapNodeGrid::Get();
    auto check = [&](int32_t cell, bool isNew) {
        if (OnCheckNode)
            OnCheckNode(*g.nodeAt[cell], isNew);
    };
    return ReadyMove(start, moveValue, armClass, camp, check, anyWayOnlyNeedOneMove);
}

// Starts from the points node already has and clears nothing, so they must be set and above 0 or
// nothing happens. The starting node is not reported to the callback.
void MapNodeManager::ReadyMoveFlag_Recursion(MapNode* node, MapNode* lastNode, ActorArmClass armClass,
                                             ActorGroupType camp, const CheckNode& OnCheckNode,
                                             bool anyWayOnlyNeedOneMove) {
    if (node == nullptr)
        return;
    MapNodeGrid& g = MapNodeGrid::Get();
    auto check = [&](int32_t cell, bool isNew) {
        if (OnCheckNode)
            OnCheckNode(*g.nodeAt[cell], isNew);
    };
    const MoveRun run = MakeRun(armClass, camp, anyWayOnlyNeedOneMove);
    MoveFlood(run, g.CellOf(node), g.CellOf(lastNode), check);
}

// Lists the cells from end back to the start, both included, along the parents of whichever search
// ran last. An end that search did not reach comes back alone.
std::vector<GamePos> MapNodeManager::Pathfinding(GamePos end) {
    const MapNodeGrid& g = MapNodeGrid::Get();
    std::vector<GamePos> result;
    for (int32_t cell = g.CellOf(GetNode(end)); cell >= 0; cell = g.ParentAt(cell))
        result.push_back(g.nodeAt[cell]->Pos);
    return result;
}

// Uses the early-stopping flood, so the way need not be the shortest, unlike Pathfinding_GetPath
// with two cells. If start has no node, the parents are already cleared and the result is just
// end.
std::vector<GamePos> MapNodeManager::Pathfinding(GamePos start, GamePos end) {
    ReadyPathfindingFlag(start, end);
    return Pathfinding(end);
}

MovePath<GamePos> MapNodeManager::Pathfinding_GetPath(GamePos end) {
    const MapNodeGrid& g = MapNodeGrid::Get();
    MovePath<GamePos> path;
    for (int32_t cell = g.CellOf(GetNode(end)); cell >= 0; cell = g.ParentAt(cell)) {
        path.PushNode(g.nodeAt[cell]->Pos, g.DirAt(cell));
        // The cell with count 1 is the last one pushed, so the start is left out: an end with
        // count 3 gives the cells with 3, 2 and 1. An unreached end has -1 and is pushed alone.
        if (g.FlagAt(cell) < 2)
            break;
    }
    return path;
}

MovePath<GamePos> MapNodeManager::Pathfinding_GetPath(GamePos start, GamePos end) {
    ReadyPathfindingFlag(start);
    return Pathfinding_GetPath(end);
}

MovePath<GamePos> MapNodeManager::GetMovePath(GamePos pos) {
    const MapNodeGrid& g = MapNodeGrid::Get();
    MovePath<GamePos> path;
    // Only cells with a parent are pushed, which leaves out the start; asking for the start itself
    // gives an empty path.
    for (int32_t cell = g.CellOf(GetNode(pos)); cell >= 0 && g.ParentAt(cell) >= 0; cell = g.ParentAt(cell))
        path.PushNode(g.nodeAt[cell]->Pos, g.DirAt(cell));
    return path;
}

std::vector<GamePos> MapNodeManager::GetMoveArea(GamePos pos, int moveValue, ActorArmClass armClass,
                                                 ActorGroupType camp, bool igoneActor,
                                                 bool anyWayOnlyNeedOneMove) {
    ClearTempFlag();
    std::vector<GamePos> area;
    if (GetNode(pos) == nullptr)
        return area;
    // The start always comes first, even when occupied and igoneActor is true.
    area.push_back(pos);
    MapNodeGrid& g = MapNodeGrid::Get();
    auto collect = [&](int32_t cell, bool isNew) {
        if (!isNew)
            return;
        const MapNode& node = *g.nodeAt[cell];
        // igoneActor only keeps occupied cells out of the list; the flood has still passed through
        // them.
        if (!igoneActor || !node.HasActor())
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
    // Counting from end makes each cell's TempFlag its number of steps to end. This has to come
    // before the move flood, since it clears the points and parents as well.
    if (!ReadyPathfindingFlag(end))
        return false;
    const MapNodeGrid& g = MapNodeGrid::Get();
    const int32_t startCell = g.CellOf(startNode);
    const int32_t nearestCell = NearestReachable(start, moveValue, armClass, camp, anyWayOnlyNeedOneMove);
    // Staying on the start is no move, so it counts as failure and outPath stays none.
    if (nearestCell < 0 || nearestCell == startCell)
        return false;
    outPath.emplace();
    PushPath(*outPath, nearestCell, startCell);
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
    const MapNodeGrid& g = MapNodeGrid::Get();
    const int32_t startCell = g.CellOf(startNode);
    const int32_t nearestCell = NearestReachable(start, moveValue, armClass, camp, anyWayOnlyNeedOneMove);
    if (nearestCell < 0 || nearestCell == startCell)
        return false;
    const MapNode* nearest = g.nodeAt[nearestCell];
    outPath.emplace();
    MovePath<GamePos>& path = *outPath;
    // With fewer than 2 points left, or on end itself, the whole way is taken and a target is
    // looked for only from its last cell.
    if (g.MoveAt(nearestCell) < 2 || nearest->Pos == end) {
        outTarget = FindTargetFrom(nearest->Pos, attackArea, camp);
        PushPath(path, nearestCell, startCell);
    } else {
        // Stop at the farthest cell of the way from which an enemy is in range.
        for (int32_t cell = nearestCell; cell >= 0 && cell != startCell; cell = g.ParentAt(cell)) {
            const GamePos pos = g.nodeAt[cell]->Pos;
            // Walks back from the far end, skipping cells until one has a target. For a way A, B,
            // C with an enemy in range only from B, C is dropped, the target is set at B, and B
            // and A are pushed. The first target found is kept.
            if (outTarget == nullptr) {
                outTarget = FindTargetFrom(pos, attackArea, camp);
                if (outTarget == nullptr)
                    continue;
            }
            path.PushNode(pos, g.DirAt(cell));
        }
    }
    // Reached empty when no cell of the way had a target: the path then holds the nearest cell
    // alone, with its facing.
    if (path.Count() == 0)
        path.PushNode(nearest->Pos, g.DirAt(nearestCell));
    return path.Count() > 0;
}

// No weapon range gives none, while a range that lies wholly off the map gives an empty list. The
// order of weaponRange is kept.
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
    // A unit in range from several move cells is listed for the first of them in moveArea order,
    // so that order decides where it is attacked from.
    std::unordered_set<engine::GameObject*> listed;
    for (const GamePos& moveCell : moveArea) {
        for (const GamePos& offset : rangeArea) {
            MapNode* node = GetNode(moveCell + offset);
            if (node == nullptr || !GameGloble::IsEnemy(outCamp, node->ActorCamp) || !node->HasActor())
                continue;
            if (!listed.insert(node->Actor.get()).second)
                continue;
            const MapNodeGrid& g = MapNodeGrid::Get();
            MapNode* from = GetNode(moveCell);
            // The points come from the last move flood, so call this before another search clears
            // them. A move cell without a node gets -1.
            targets.push_back({node->Actor, moveCell, from != nullptr ? g.MoveAt(g.CellOf(from)) : -1});
        }
    }
    return targets;
}

std::vector<GamePos> MapNodeManager::FindMoveBorderNode(const std::vector<GamePos>& moveArea) {
    MapNodeGrid& g = MapNodeGrid::Get();
    // Marks the whole area first, by node index, so that each neighbour test below is a single
    // lookup.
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
                // One open side is enough; without the break a corner cell would be listed once
                // per open side.
                break;
            }
        }
    }
    return border;
}
