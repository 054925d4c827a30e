// The state behind MapNodeManager's static interface, shared by its two source files. Not for callers
// outside the grid.
//
// The searches work on per-cell arrays over the map with a border of one missing cell all round (so a
// neighbour is the cell index plus a fixed step and needs no bounds test), a few bytes a cell. A
// scratch value counts only when its generation is the current one; a clear starts a new generation
// instead of walking the cells.
#pragma once

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "units/MapNodeManager.h"

struct MapNodeGrid {
    static MapNodeGrid& Get();

    std::vector<MapNode> nodes;   // NodeList; reserved exactly at Init, never reallocated
    std::vector<MapNode*> cells;  // Nodes[x, y] at x + y × sizeW
    std::vector<MapNode*> hpChangeNodes;
    std::unordered_map<std::uint64_t, ActorMapNodeEntry> actorCells;
    int sizeW = 0;
    int sizeH = 0;
    bool built = false;
    std::set<int> positiveCostWarned;

    // ---- the searches' arrays, by padded cell (x + 1) + (y + 1) × stride ----
    struct Stamped {
        uint32_t gen;
        int32_t value;
    };
    // A hole's (or the border's) step count carries this generation, so that the breadth-first flood
    // takes it for already reached and needs no test of its own for it.
    static constexpr uint32_t kHoleGen = UINT32_MAX;
    static constexpr int kArmClasses = MapNode::kArmClasses;
    static constexpr int16_t kAskRow = MapNode::kAskRow;
    static constexpr int16_t kHole = INT16_MIN + 1;  // armCost of a hole or the border
    int stride = 0;
    int step[4] = {};              // Up, Right, Down, Left
    std::vector<MapNode*> nodeAt;  // none on a hole or the border
    std::vector<Stamped> flag;     // TempFlag, cleared to -1 by ClearTempFlag
    std::vector<Stamped> move;     // TempMove, cleared to -1 by either clear
    std::vector<Stamped> cost;     // MoveCost, cleared to 0 by either clear
    // Parent cell × 4 + Dir: the parent counts in the move generation (cleared by either clear), the
    // facing always (no clear resets it).
    std::vector<Stamped> parent;
    std::vector<int16_t> armCost;  // by arm class × cells + cell: MapNode's flood costs
    uint32_t flagGen = 1;
    uint32_t moveGen = 1;

    // What the move flood under way has already done at a cell: it relaxed every neighbour but
    // `excluded` (-1 or -2: none) with `points`. Points only grow during a flood, so entering the cell
    // again with the same points can improve nothing but `excluded`; the depth-first order, its
    // callbacks and results stay those of the full relaxation. Counts for the flood of floodGen only.
    // A cell whose cost the terrain row could not give (asked of the node, which may log) is always
    // relaxed in full, so that the log has every line the full relaxation writes.
    struct Expansion {
        uint32_t gen;
        int32_t points;
        int32_t excluded;
        uint32_t asked;
    };
    std::vector<Expansion> expanded;
    uint32_t floodGen = 0;
    uint32_t NewFlood() {
        if (++floodGen == 0) {
            for (Expansion& e : expanded)
                e.gen = 0;
            floodGen = 1;
        }
        return floodGen;
    }

    std::vector<int32_t> queue;  // breadth-first queue, sized to the grid
    struct Frame {
        int32_t cell;
        int32_t last;
        int32_t level;
        int32_t next;
    };
    std::vector<Frame> stack;  // the depth-first floods' explicit stack, kept between searches

    MapNode* Node(GamePos c) const {
        if (!built || c.X < 0 || c.Y < 0 || c.X >= sizeW || c.Y >= sizeH)
            return nullptr;
        return cells[static_cast<size_t>(c.X) + static_cast<size_t>(c.Y) * static_cast<size_t>(sizeW)];
    }
    size_t IndexOf(const MapNode* n) const { return static_cast<size_t>(n - nodes.data()); }
    int32_t Cell(GamePos p) const { return (p.X + 1) + (p.Y + 1) * stride; }
    int32_t CellOf(const MapNode* n) const { return n == nullptr ? -1 : Cell(n->Pos); }
    bool Owns(const MapNode* n) const { return n >= nodes.data() && n < nodes.data() + nodes.size(); }

    int32_t FlagAt(int32_t c) const { return flag[c].gen == flagGen ? flag[c].value : -1; }
    int32_t MoveAt(int32_t c) const { return move[c].gen == moveGen ? move[c].value : -1; }
    int32_t CostAt(int32_t c) const { return cost[c].gen == moveGen ? cost[c].value : 0; }
    int32_t ParentAt(int32_t c) const { return parent[c].gen == moveGen ? parent[c].value >> 2 : -1; }
    ActorDir DirAt(int32_t c) const { return static_cast<ActorDir>(parent[c].value & 3); }
    void SetFlag(int32_t c, int32_t v) { flag[c] = {flagGen, v}; }
    void SetMove(int32_t c, int32_t v) { move[c] = {moveGen, v}; }
    void SetCost(int32_t c, int32_t v) { cost[c] = {moveGen, v}; }
    void SetParent(int32_t c, int32_t from, int dir) { parent[c] = {moveGen, from * 4 + dir}; }

    // New generations: what the searches wrote before no longer counts.
    void ClearFlags();
    void ClearMoves();
};
