/*
 * Builds a scored target record and orders such records by score.
 */
#include "battle/TargetSortNode.h"

#include <stdexcept>

#include "units/GameActor.h"

TargetSortNode::TargetSortNode(engine::Ref<GameActor> actor, GamePos movePos, int value)
    : Actor(std::move(actor)), MovePos(movePos), sortValue(value) {}

int TargetSortNode::CompareTo(const TargetSortNode& other) const {
    // Score 30 against 10 gives 0 - 1 = -1; comparing rather than subtracting the scores avoids
    // overflow.
    return (other.sortValue > sortValue) - (other.sortValue < sortValue);
}

int TargetSortNode::Compare(const TargetSortNode&, const TargetSortNode&) const {
    throw std::logic_error("TargetSortNode.Compare is not implemented");
}
