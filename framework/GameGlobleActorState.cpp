/*
 * Looks up a status's row by the enumeration's number.
 */
#include "framework/GameGloble.h"

const TbActorStateData* GameGloble::GetActorStateData(ActorState state) {
    return actorState.Find(static_cast<int>(state));
}
