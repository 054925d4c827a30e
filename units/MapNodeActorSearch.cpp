// The grid searches asked for a battle unit: each passes the unit's cell, its fight move value, arm
// class, side and one-move passive to the cell form.
#include "units/GameActor.h"
#include "units/MapNodeManager.h"

namespace {

bool OneMove(const GameActor& actor) {
    return actor.OwnActorData() && actor.OwnActorData()->IsAnyWayOnlyNeedOneMove();
}

}  // namespace

std::optional<std::vector<GamePos>> MapNodeManager::GetMoveArea(const GameActor* actor, bool igoneActor) {
    if (!actor)
        return std::nullopt;
    return GetMoveArea(actor->MapPos(), actor->GetMoveValue(true), actor->ArmClass(), actor->Camp(),
                       igoneActor, OneMove(*actor));
}

std::vector<TargetListNode> MapNodeManager::GetMoveAreaTargetList(const GameActor* actor,
                                                                  const std::vector<GamePos>& rangeArea,
                                                                  bool getEnemy) {
    if (!actor)
        return {};
    const std::optional<std::vector<GamePos>> moveArea = GetMoveArea(actor, true);
    return GetMoveAreaTargetList(*moveArea, rangeArea, actor->Camp(), getEnemy);
}

std::vector<GamePos> MapNodeManager::FindMoveBorderNode(const GameActor* actor,
                                                        std::optional<std::vector<GamePos>>& moveArea) {
    moveArea = GetMoveArea(actor, false);
    if (!moveArea)
        return {};
    return FindMoveBorderNode(*moveArea);
}
