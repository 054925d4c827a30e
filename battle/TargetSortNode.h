// TargetSortNode: one candidate target of a computer unit, the cell it would be attacked from and its
// score. The computer side ranks the targets it can reach by sorting these records with CompareTo,
// which puts the larger score first. Compare exists for the comparer role and is never used: it
// throws std::logic_error. A plain value; the unit is a weak handle, so a destroyed one reads as none.
#pragma once

#include "data/GameGloble.h"
#include "engine/core/Object.h"

class GameActor;

class TargetSortNode {
  public:
    TargetSortNode(engine::Ref<GameActor> actor, GamePos movePos, int value);
    virtual ~TargetSortNode() = default;
    TargetSortNode(const TargetSortNode&) = default;
    TargetSortNode& operator=(const TargetSortNode&) = default;

    engine::Ref<GameActor> Actor;
    GamePos MovePos;
    int sortValue = 0;

    // Below 0 when this one ranks before other (its score is larger), 0 on equal scores.
    virtual int CompareTo(const TargetSortNode& other) const;
    virtual int Compare(const TargetSortNode& x, const TargetSortNode& y) const;
};
