// The state behind MapNodeManager's static interface, shared by its two source files. Not for callers
// outside the grid.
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

    // Nodes whose scratch fields may differ from the cleared state, so a clear walks only what the
    // last searches touched.
    std::vector<MapNode*> touched;
    std::vector<MapNode*> queue;  // breadth-first queue, sized to the grid

    MapNode* Node(GamePos c) const {
        if (!built || c.X < 0 || c.Y < 0 || c.X >= sizeW || c.Y >= sizeH)
            return nullptr;
        return cells[static_cast<size_t>(c.X) + static_cast<size_t>(c.Y) * static_cast<size_t>(sizeW)];
    }
    size_t IndexOf(const MapNode* n) const { return static_cast<size_t>(n - nodes.data()); }
    void Touch(MapNode* n) {
        if (!n->scratchTouched_) {
            n->scratchTouched_ = true;
            touched.push_back(n);
        }
    }
};
