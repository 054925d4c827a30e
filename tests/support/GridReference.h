// A direct, recursive transcription of the grid's floods and of the reads built on them, over a grid
// of its own: the reference the game's searches are compared with, and a peer in the benchmark.
// Everything is cleared in full and recursed literally, so it is slow and deep by design; keep it to
// maps of about 48×48 in tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/GameTypes.h"
#include "units/GridTypes.h"

namespace gridref {

// One cell that is not a hole, with the marks of both floods. TempFlag is the step count of the
// path flood and TempMove the points left in the move flood; -1 in either means not reached since
// the last clear. Parent is the node the best route so far came from, Dir the kDirOffsets index of
// that last step. Grid never sets actor or camp itself and neither clear touches them, so units
// placed on nodes stay from flood to flood.
struct Node {
    GamePos pos;
    const TbMapCellData* row = nullptr;
    const void* actor = nullptr;  // a live unit, or none
    ActorGroupType camp = ActorGroupType::None;
    std::array<int, 4> near{-1, -1, -1, -1};
    int TempFlag = -1;
    int TempMove = 0;
    int MoveCost = 0;
    int Parent = -1;
    int Dir = 0;
};

struct Step {
    GamePos pos;
    int dir;
    friend bool operator==(const Step&, const Step&) = default;
};

// Floods leave their results in the nodes, so the path reads report whichever flood ran last and
// must be called before the next one.
class Grid {
  public:
    std::vector<Node> nodes;  // x outer, y inner, as the game creates them
    std::vector<int> index;   // cell → node index, -1 for none
    int w = 0, h = 0;
    long long visits = 0;  // recursion calls of the last flood

    Grid(int width, int height, const std::vector<uint8_t>& cells,
         const std::function<const TbMapCellData*(int)>& findCell)
        : index(static_cast<size_t>(width) * height, -1), w(width), h(height) {
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                const uint8_t id = cells[x + y * w];
                if (id == 0)
                    continue;
                index[x + y * w] = static_cast<int>(nodes.size());
                Node n;
                n.pos = {x, y};
                n.row = findCell ? findCell(id) : nullptr;
                nodes.push_back(n);
            }
        }
        // Neighbours are linked in a second pass because At needs the index of cells created
        // later; holes and cells off the map come out as -1.
        for (Node& n : nodes) {
            for (int k = 0; k < 4; ++k)
                n.near[k] = At({n.pos.X + kDirOffsets[k][0], n.pos.Y + kDirOffsets[k][1]});
        }
    }

    int At(GamePos c) const {
        if (c.X < 0 || c.Y < 0 || c.X >= w || c.Y >= h)
            return -1;
        return index[c.X + c.Y * w];
    }

    bool HasActor(int i) const { return nodes[i].actor != nullptr; }

    // Points added on entering a cell, so the result is 0 or less: a table value of 1 becomes 0. A
    // cell without a row, or an arm class not tested here, costs -1. With anyWay a -3 counts as
    // -1, while a 0 stays 0.
    int Cost(int i, ActorArmClass arm, bool anyWay) const {
        const TbMapCellData* row = nodes[i].row;
        int v = -1;
        if (row != nullptr) {
            if (arm == ActorArmClass::QB) {
                v = row->moveOffset1;
            } else if (arm == ActorArmClass::BB) {
                v = row->moveOffset2;
            } else if (arm == ActorArmClass::ZJ || arm == ActorArmClass::ZC) {
                v = row->moveOffset3;
            }
            if (v > 0)
                v = 0;
        }
        return anyWay && v < -1 ? -1 : v;
    }

    void ClearTempFlag() {
        for (Node& n : nodes) {
            n.TempFlag = -1;
            n.TempMove = -1;
            n.MoveCost = 0;
            n.Parent = -1;
        }
    }
    // Leaves TempFlag alone, because ToNearestEnd reads the distances of its path flood while the
    // move flood runs.
    void ClearMoveFlag() {
        for (Node& n : nodes) {
            n.TempMove = -1;
            n.MoveCost = 0;
            n.Parent = -1;
        }
    }

    // Depth-first flood: marks the neighbours with `level`, then descends into them, even those it
    // did not improve, provided at least one was. Reaching `end` unwinds at once, so `end` holds
    // the first route found, which need not be the shortest, and other cells may keep unfinished
    // counts.
    bool StepRecursion(int node, int last, int level, int end) {
        ++visits;
        bool improved = false;
        for (int k = 0; k < 4; ++k) {
            const int nb = nodes[node].near[k];
            if (nb < 0 || nb == last)
                continue;
            Node& n = nodes[nb];
            if (n.TempFlag < 0 || n.TempFlag > level) {
                n.TempFlag = level;
                n.Parent = node;
                n.Dir = k;
                if (nb == end)
                    return true;
                improved = true;
            }
        }
        if (!improved)
            return false;
        for (int k = 0; k < 4; ++k) {
            const int nb = nodes[node].near[k];
            if (nb < 0 || nb == last)
                continue;
            if (StepRecursion(nb, node, level + 1, end))
                return true;
        }
        return false;
    }

    bool ReadyPathfindingFlag(GamePos start, const GamePos* end = nullptr) {
        ClearTempFlag();
        visits = 0;
        const int s = At(start);
        // Without an end, e is -1, which no linked neighbour equals, so the flood runs to
        // completion and the counts are shortest distances. A true result means the cells exist,
        // not that the end was reached.
        const int e = end != nullptr ? At(*end) : -1;
        if (s < 0 || (end != nullptr && e < 0))
            return false;
        nodes[s].TempFlag = 0;
        StepRecursion(s, -1, 1, e);
        return true;
    }

    using Check = std::function<void(int, bool)>;

    void MoveRecursion(int node, int last, ActorArmClass arm, ActorGroupType camp, const Check& check,
                       bool anyWay) {
        ++visits;
        // A cell reached with nothing left does not spread, so even a cost-0 road beyond it is not
        // entered.
        if (nodes[node].TempMove <= 0)
            return;
        bool improved = false;
        for (int k = 0; k < 4; ++k) {
            const int nb = nodes[node].near[k];
            if (nb < 0 || nb == last)
                continue;
            Node& n = nodes[nb];
            // Enemies block the way, while cells of other units can be crossed; callers that need
            // a free cell to stop on must check for units themselves.
            if (HasActor(nb) && GameGloble::IsEnemy(camp, n.camp))
                continue;
            const int cost = Cost(nb, arm, anyWay);
            n.MoveCost = cost;
            const int left = nodes[node].TempMove + cost;
            // With 3 points, a -2 cell leaves 1; from there another -2 gives -1 and is refused, a
            // -1 gives 0 and is reached. Asking for strictly more than before ends loops over
            // cost-0 cells and keeps the start, which holds the full moveValue, from gaining a
            // Parent.
            if (left < 0 || left <= n.TempMove)
                continue;
            const bool isNew = n.TempMove == -1;
            n.TempMove = left;
            n.Parent = node;
            n.Dir = k;
            improved = true;
            if (check)
                check(nb, isNew);
        }
        if (!improved)
            return;
        for (int k = 0; k < 4; ++k) {
            const int nb = nodes[node].near[k];
            if (nb < 0 || nb == last)
                continue;
            MoveRecursion(nb, node, arm, camp, check, anyWay);
        }
    }

    bool ReadyMoveFlag(GamePos start, int moveValue, ActorArmClass arm, ActorGroupType camp,
                       const Check& check, bool anyWay) {
        ClearMoveFlag();
        visits = 0;
        const int s = At(start);
        if (s < 0)
            return false;
        nodes[s].TempMove = moveValue;
        // The start is reported first and as not new: GetMoveArea relies on that to list it once,
        // ToNearestEnd to have it as the first candidate.
        if (check)
            check(s, false);
        MoveRecursion(s, -1, arm, camp, check, anyWay);
        return true;
    }

    std::vector<GamePos> Pathfinding(GamePos end) const {
        std::vector<GamePos> out;
        for (int i = At(end); i >= 0; i = nodes[i].Parent)
            out.push_back(nodes[i].pos);
        return out;
    }

    // Steps from the top (first step) down.
    std::vector<Step> PathfindingGetPath(GamePos end) const {
        std::vector<Step> pushed;
        for (int i = At(end); i >= 0; i = nodes[i].Parent) {
            pushed.push_back({nodes[i].pos, nodes[i].Dir});
            // Count 1 is the first step, so the walk ends there and the flood's start is left out,
            // unless `end` is that start.
            if (nodes[i].TempFlag < 2)
                break;
        }
        return {pushed.rbegin(), pushed.rend()};
    }

    std::vector<Step> GetMovePath(GamePos pos) const {
        std::vector<Step> pushed;
        // The start has no Parent and is left out; asking for the start or an unreached cell gives
        // an empty path.
        for (int i = At(pos); i >= 0 && nodes[i].Parent >= 0; i = nodes[i].Parent) {
            pushed.push_back({nodes[i].pos, nodes[i].Dir});
        }
        return {pushed.rbegin(), pushed.rend()};
    }

    std::vector<GamePos> GetMoveArea(GamePos pos, int moveValue, ActorArmClass arm, ActorGroupType camp,
                                     bool igoneActor, bool anyWay) {
        ClearTempFlag();
        std::vector<GamePos> area;
        if (At(pos) < 0)
            return area;
        area.push_back(pos);
        ReadyMoveFlag(
            pos, moveValue, arm, camp,
            [&](int i, bool isNew) {
                // A better route to a known cell comes back with isNew false, so no cell is listed
                // twice. The start stays in the area even when igoneActor drops occupied cells.
                if (isNew && (!igoneActor || !HasActor(i)))
                    area.push_back(nodes[i].pos);
            },
            anyWay);
        return area;
    }

    const void* TargetFrom(GamePos cell, const std::vector<GamePos>* attackArea, ActorGroupType camp) const {
        if (attackArea == nullptr)
            return nullptr;
        // The area holds offsets from `cell`, and their order decides: the first one that lands on
        // an enemy wins, not the closest.
        for (const GamePos& o : *attackArea) {
            const int i = At(cell + o);
            if (i >= 0 && HasActor(i) && GameGloble::IsEnemy(camp, nodes[i].camp))
                return nodes[i].actor;
        }
        return nullptr;
    }

    // Both nearest-goal forms: withTargets picks the second. Returns false with no path as the game does;
    // `path` lists steps from the first.
    bool ToNearestEnd(GamePos start, GamePos end, int moveValue, ActorArmClass arm, ActorGroupType camp,
                      bool withTargets, const std::vector<GamePos>* attackArea, std::vector<Step>& path,
                      bool& hasPath, const void*& target, bool anyWay) {
        path.clear();
        hasPath = false;
        target = nullptr;
        const int s = At(start);
        if (s < 0)
            return false;
        // Flooding from the goal turns TempFlag into each cell's distance to it.
        if (!ReadyPathfindingFlag(end))
            return false;
        int nearest = -1;
        int nearestValue = 9999;
        ReadyMoveFlag(
            start, moveValue, arm, camp,
            [&](int i, bool) {
                // On a tie the cell seen first stays. If the goal is cut off, the start's own flag
                // is -1, which nothing undercuts, so the start stays chosen and there is no path.
                if (nodes[i].TempFlag < nearestValue && (!HasActor(i) || i == s)) {
                    nearest = i;
                    nearestValue = nodes[i].TempFlag;
                }
            },
            anyWay);
        if (nearest < 0 || nearest == s)
            return false;
        hasPath = true;
        std::vector<Step> pushed;
        if (!withTargets || nodes[nearest].TempMove < 2 || nodes[nearest].pos == end) {
            if (withTargets)
                target = TargetFrom(nodes[nearest].pos, attackArea, camp);
            for (int i = nearest; i >= 0 && i != s; i = nodes[i].Parent)
                pushed.push_back({nodes[i].pos, nodes[i].Dir});
        } else {
            // Walks back from the nearest cell and drops steps until one has an enemy in range;
            // the path ends on that cell, so the unit stops as far along as it can still strike.
            for (int i = nearest; i >= 0 && i != s; i = nodes[i].Parent) {
                if (target == nullptr) {
                    target = TargetFrom(nodes[i].pos, attackArea, camp);
                    if (target == nullptr)
                        continue;
                }
                pushed.push_back({nodes[i].pos, nodes[i].Dir});
            }
        }
        // No cell on the route had a target: the path is then the nearest cell alone, not the
        // steps leading to it.
        if (withTargets && pushed.empty())
            pushed.push_back({nodes[nearest].pos, nodes[nearest].Dir});
        path.assign(pushed.rbegin(), pushed.rend());
        return !path.empty();
    }
};

}  // namespace gridref
