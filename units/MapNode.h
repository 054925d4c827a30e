// One cell of the battle grid: its terrain, its four neighbours, its occupant, and the scratch fields
// that the grid's searches leave their results in (valid until the next search).
//
// Nodes are owned by MapNodeManager and live until the next Init or Clear; pointers to them stay
// valid that long. The scratch fields are written only by the searches of MapNodeManager.
//
// On a node of the grid the scratch fields are views into the grid's per-cell arrays: a search works
// on those small arrays (a few bytes a cell, cleared by a generation count) and never touches the
// nodes, which are more than a cache line each. A copy of a node holds the values the node had.
#pragma once

#include <array>
#include <climits>
#include <cstdint>

#include <fmt/core.h>

#include "engine/core/GameObject.h"
#include "framework/GameTypes.h"
#include "units/GridTypes.h"

class MapNode;

enum class MapNodeScratchKind : uint8_t { Flag, Move, Cost, Parent, Dir };

// One scratch field, read and written like the plain member it stands for.
template <MapNodeScratchKind Kind, class T>
class MapNodeScratchField {
  public:
    MapNodeScratchField() = default;
    MapNodeScratchField(const MapNodeScratchField& other) : local_(other.get()) {}
    MapNodeScratchField& operator=(const MapNodeScratchField& other) {
        set(other.get());
        return *this;
    }
    MapNodeScratchField& operator=(T value) {
        set(value);
        return *this;
    }
    operator T() const { return get(); }
    T operator->() const requires std::is_pointer_v<T> { return get(); }
    explicit operator int() const requires std::is_enum_v<T> { return static_cast<int>(get()); }

    T get() const;
    void set(T value);

  private:
    static constexpr T Fresh() {
        if constexpr (Kind == MapNodeScratchKind::Flag)
            return -1;
        else if constexpr (std::is_pointer_v<T>)
            return nullptr;
        else
            return T{};
    }
    T local_ = Fresh();  // the value of a node outside the grid (a copy)
};

// The scratch fields, first in every node so that each field finds its node.
struct MapNodeScratch {
    MapNodeScratchField<MapNodeScratchKind::Flag, int32_t>
        TempFlag;  // step count of the last step flood; -1 unreached
    MapNodeScratchField<MapNodeScratchKind::Move, int32_t>
        TempMove;  // move points left in the last move flood; -1 unreached
    MapNodeScratchField<MapNodeScratchKind::Cost, int32_t>
        MoveCost;  // terrain cost last computed for entering this node
    MapNodeScratchField<MapNodeScratchKind::Parent, MapNode*> Parent;
    MapNodeScratchField<MapNodeScratchKind::Dir, ActorDir> Dir;  // step from Parent into this node

  protected:
    MapNodeScratch() = default;
};

class MapNode : public MapNodeScratch {
  public:
    GamePos Pos;
    uint8_t CellID = 0;                       // terrain id from the map file; never 0 for a node
    const TbMapCellData* CellData = nullptr;  // the terrain table's row; none when the table lacks the id
    engine::Ref<engine::GameObject> Actor;    // tests false once the unit's object is destroyed
    ActorGroupType ActorCamp = ActorGroupType::None;
    std::array<MapNode*, 4> NearNodes{};  // Up, Right, Down, Left; none off the map or on a hole

    // Cost of entering this node (0 or negative points). Without a terrain row: -1 after a warning.
    // A positive cost would let the move flood circle for ever, so it is taken as 0 (one warning per
    // terrain id and grid).
    int GetMoveCost(ActorArmClass armClass, bool anyWayOnlyNeedOneMove) const;

    bool HasActor() const { return static_cast<bool>(Actor); }

    // GetMoveCost as the floods ask it, from costs taken once from the terrain row.
    int FloodMoveCost(ActorArmClass armClass, bool anyWayOnlyNeedOneMove) const {
        const int arm = static_cast<int>(armClass);
        if (arm < 0 || arm >= kArmClasses || costByArm_[arm] == kAskRow) {
            return GetMoveCost(armClass, anyWayOnlyNeedOneMove);
        }
        const int value = costByArm_[arm];
        return anyWayOnlyNeedOneMove && value < -1 ? -1 : value;
    }

  private:
    static constexpr int kArmClasses = 5;
    static constexpr int16_t kAskRow = INT16_MIN;  // no row, a cost above 0 or out of range: log as asked
    void TakeCosts();

    int16_t costByArm_[kArmClasses] = {kAskRow, kAskRow, kAskRow, kAskRow, kAskRow};
    friend class MapNodeManager;
    friend struct MapNodeGrid;
};

// The number fields print as their numbers.
template <MapNodeScratchKind Kind>
struct fmt::formatter<MapNodeScratchField<Kind, int32_t>> : fmt::formatter<int32_t> {
    template <class Context>
    auto format(const MapNodeScratchField<Kind, int32_t>& field, Context& ctx) const {
        return fmt::formatter<int32_t>::format(field.get(), ctx);
    }
};
